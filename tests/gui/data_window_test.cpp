// The Phone data window on real widgets: with the simulator's demo phone for
// the window's own behaviour, and with the real tool's dummy phone (seeded
// by the tool itself) for what the tables hold and what reaches the phone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataview.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "gui/fixture.h"
#include "phonedata/backup.h"
#include "phonedata/csv.h"
#include "phonedata/data_window.h"
#include "phonedata/sms_backup.h"

namespace quorvel::test {
namespace {

using phonedata::Message;

// Opens the window as a user does: the Phone menu's item.
DataWindow* OpenFromMenu(MainFrame* frame, const wxString& menu = "Phone", const wxString& item = "Phone data...") {
  wxMenuBar* bar = frame->GetMenuBar();
  const int id = bar->FindMenuItem(menu, item);
  EXPECT_NE(id, wxNOT_FOUND);
  wxCommandEvent pick(wxEVT_MENU, id);
  frame->GetEventHandler()->ProcessEvent(pick);
  return dynamic_cast<DataWindow*>(wxWindow::FindWindowByName("PhoneData", frame));
}

template <class T>
T* In(wxWindow* window, const wxString& name) {
  auto* found = dynamic_cast<T*>(wxWindow::FindWindowByName(name, window));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// The texts of one column of the rows on view.
std::vector<std::string> Column(DataWindow* window, const std::string& title) {
  const auto& table = window->ShownTable();
  std::size_t column = 0;
  while (column < table.Columns().size() && table.Columns()[column].title != title) ++column;
  EXPECT_LT(column, table.Columns().size()) << title;
  std::vector<std::string> texts;
  for (std::size_t row : window->ShownItems()) texts.emplace_back(table.CellText(row, column));
  return texts;
}

// A yes/no box whose text starts with `start`, answered `answer` (wxID_YES,
// wxID_NO); keeps its text.
class ExpectAsked : public wxExpectModalBase<wxMessageDialog> {
 public:
  ExpectAsked(wxString start, int answer, wxString* text = nullptr)
      : start_(std::move(start)), answer_(answer), text_(text) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    EXPECT_TRUE(dialog->GetMessage().StartsWith(start_)) << dialog->GetMessage();
    EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxYES_NO) << dialog->GetMessage();
    if (text_) *text_ = dialog->GetMessage();
    return answer_;
  }

 private:
  wxString start_;
  int answer_;
  wxString* text_;
};

void Search(DataWindow* window, const wxString& text) { In<wxTextCtrl>(window, "DataSearch")->SetValue(text); }

void PressIn(wxWindow* window, const wxString& name) {
  wxWindow* button = wxWindow::FindWindowByName(name, window);
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->IsEnabled()) << name;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// --- with the simulator's demo phone -------------------------------------

class DataWindowSim : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BeforeStart();
    if (HasFatalFailure()) return;
    setenv("PHONESIM_SEED", "demo", 1);
    ASSERT_NE(Start(), nullptr);
    window_ = OpenFromMenu(frame_);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    unsetenv("PHONESIM_SEED");
    GuiTest::TearDown();
  }
  // What a case needs in place before the program starts.
  virtual void BeforeStart() {}
  bool Read() { return window_->ReadPhone(); }

  DataWindow* window_ = nullptr;
};

TEST_F(DataWindowSim, MenuOpensOneWindowAndReadRunsThroughTheRunnerIntoAPrivateFolder) {
  EXPECT_EQ(window_->GetTitle(), "Phone data");
  EXPECT_TRUE(window_->IsShown());
  EXPECT_TRUE(window_->HasFlag(wxRESIZE_BORDER));
  EXPECT_EQ(OpenFromMenu(frame_), window_) << "a second pick shows the same window";

  const std::string shownBefore = ReadBytes(Path("gammu.tmp"));
  const wxString paneBefore = Pane();
  PressIn(window_, "DataReadButton");
  EXPECT_EQ(window_->Messages().size(), 35u);
  EXPECT_EQ(window_->Data().contacts.size(), 23u);
  EXPECT_EQ(window_->Data().calendar.size(), 7u);
  EXPECT_EQ(window_->Data().todos.size(), 6u);
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")
                  ->GetLabel()
                  .Contains("35 messages, 23 contacts, 7 calendar entries, 6 to-do entries"));

  std::vector<std::vector<std::string>> reads;
  for (const SimCall& call : Calls())
    if (call.args.size() > 2 && (call.args[2] == "--backupsms" || call.args[2] == "--backup"))
      reads.push_back(call.args);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].back(), "-all") << "never -yes: that deletes every message";
  EXPECT_EQ(reads[1].back(), "-yes");
  for (const auto& args : reads) {
    EXPECT_EQ(args[3].rfind("/tmp/quorvel-data-", 0), 0u) << args[3];
    EXPECT_EQ(args[3].find(Path("")), std::string::npos) << "nothing of the user's folder";
  }
  // The runner's status line shows the last of them; the pane is left alone.
  EXPECT_TRUE(Status().Contains("--backup ")) << Status();
  const std::string folder = reads[1][3].substr(0, reads[1][3].rfind('/'));
  EXPECT_TRUE(Status().EndsWith(" -yes > '" + wxString::FromUTF8(folder) + "/answer'")) << Status();
  EXPECT_EQ(ReadBytes(Path("gammu.tmp")), shownBefore);
  EXPECT_EQ(Pane(), paneBefore);
}

TEST_F(DataWindowSim, SearchFiltersEveryColumnInAnyScriptAndSortTurnsAround) {
  ASSERT_TRUE(Read());
  window_->ShowKind(DataWindow::kContacts);
  EXPECT_EQ(In<wxListBox>(window_, "DataKinds")->GetStringSelection(), "Contacts");
  const std::size_t all = window_->ShownItems().size();
  ASSERT_EQ(all, 23u);

  struct Case {
    const char* typed;
    const char* column;
    const char* found;  // every row on view has it in that column
  } cases[] = {
      {"иван", "Name", "Иван"},     // another script, other case
      {"SIM", "Memory", "SIM"},     // another column
      {"+420 jan", "Name", "Jan"},  // every word, anywhere in the row
  };
  for (const Case& c : cases) {
    Search(window_, wxString::FromUTF8(c.typed));
    const auto texts = Column(window_, c.column);
    EXPECT_FALSE(texts.empty()) << c.typed;
    EXPECT_LT(texts.size(), all) << c.typed;
    for (const std::string& text : texts) EXPECT_NE(text.find(c.found), std::string::npos) << c.typed << ": " << text;
  }
  Search(window_, "no such thing at all");
  EXPECT_TRUE(window_->ShownItems().empty());
  Search(window_, "");
  EXPECT_EQ(window_->ShownItems().size(), all);

  // Location sorts by its number, then the other way round.
  window_->SortBy(1);
  auto locations = Column(window_, "Location");
  std::vector<int> numbers;
  for (const auto& text : locations) numbers.push_back(std::stoi(text));
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::less<int>()) != numbers.end());
  window_->SortBy(1);
  numbers.clear();
  for (const auto& text : Column(window_, "Location")) numbers.push_back(std::stoi(text));
  EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend()));
  EXPECT_FALSE(In<wxDataViewCtrl>(window_, "DataTable")->GetColumn(1)->IsSortOrderAscending());
}

TEST_F(DataWindowSim, DetailsShowTheWholeEntryAndCopyPutsTheSelectionOnTheClipboard) {
  ASSERT_TRUE(Read());
  // The long message of linked parts: one row, its whole text.
  const auto& messages = window_->Messages();
  const auto linked = std::find_if(messages.begin(), messages.end(), [](const Message& m) { return m.reference >= 0; });
  ASSERT_NE(linked, messages.end());
  window_->SelectItems({static_cast<std::size_t>(linked - messages.begin())});
  const wxString details = In<wxTextCtrl>(window_, "DataDetails")->GetValue();
  EXPECT_TRUE(details.Contains(wxString::FromUTF8(linked->text))) << details;
  EXPECT_TRUE(details.Contains("Parts: ") || linked->Complete());
  EXPECT_GT(linked->text.size(), 160u);

  window_->ShowKind(DataWindow::kContacts);
  const auto& contacts = window_->Data().contacts;
  window_->SelectItems({0, 1});
  PressIn(window_, "DataCopyButton");
  wxTextDataObject copied;
  {
    wxClipboardLocker locker;
    ASSERT_FALSE(!locker);
    ASSERT_TRUE(wxTheClipboard->GetData(copied));
  }
  for (std::size_t i : {0u, 1u})
    EXPECT_TRUE(copied.GetText().Contains(wxString::FromUTF8("Name: " + contacts[i].DisplayName())))
        << copied.GetText();
}

TEST_F(DataWindowSim, ConversationViewShowsOneNumberOldestFirst) {
  ASSERT_TRUE(Read());
  auto* view = In<wxChoice>(window_, "DataConversation");
  ASSERT_GT(view->GetCount(), 2u);
  const int at = view->FindString("+420777000111 (7 messages)");
  ASSERT_NE(at, wxNOT_FOUND);
  view->SetSelection(at);
  wxCommandEvent choose(wxEVT_CHOICE, view->GetId());
  choose.SetEventObject(view);
  choose.SetInt(at);
  view->GetEventHandler()->ProcessEvent(choose);
  const auto items = window_->ShownItems();
  ASSERT_EQ(items.size(), 7u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(window_->Messages()[items[i]].number, "+420777000111");
    if (i > 0) {
      EXPECT_FALSE(window_->Messages()[items[i]].date < window_->Messages()[items[i - 1]].date);
    }
  }
  // The search works within the conversation.
  Search(window_, "no such thing at all");
  EXPECT_TRUE(window_->ShownItems().empty());
}

TEST_F(DataWindowSim, ReplyPutsTheNumberIntoTheSmsPage) {
  ASSERT_TRUE(Read());
  window_->SelectItems({3});
  PressIn(window_, "DataReplyButton");
  EXPECT_EQ(frame_->Tabs()->GetSelection(), 2);
  EXPECT_EQ(Find<wxTextCtrl>("SMSRecipientText")->GetValue(), wxString::FromUTF8(window_->Messages()[3].number));
}

TEST_F(DataWindowSim, AFailedReadSaysWhyAndKeepsTheLastTables) {
  ASSERT_TRUE(Read());
  setenv("PHONESIM_ERROR", "Error opening device, it doesn't exist.", 1);
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(Read()), ExpectMessageStarting("Nothing was read from the phone", &said));
  unsetenv("PHONESIM_ERROR");
  EXPECT_TRUE(said.Contains("Error opening device, it doesn't exist.")) << said;
  EXPECT_EQ(window_->Messages().size(), 35u);
  EXPECT_EQ(window_->ShownItems().size(), 35u);
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")->GetLabel().StartsWith("Nothing was read"));
}

TEST_F(DataWindowSim, DeleteRemovesExactlyTheSelectedMessagesAfterSayingHowMany) {
  ASSERT_TRUE(Read());
  const auto& messages = window_->Messages();
  const auto linked = std::find_if(messages.begin(), messages.end(), [](const Message& m) { return m.reference >= 0; });
  ASSERT_NE(linked, messages.end());
  const std::vector<std::size_t> chosen = {2, static_cast<std::size_t>(linked - messages.begin()), 30};
  std::multiset<std::string> kept;
  for (std::size_t i = 0; i < messages.size(); ++i)
    if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) kept.insert(messages[i].text);
  window_->SelectItems(chosen);

  // No: nothing runs.
  const std::size_t before = Calls().size();
  wxTEST_DIALOG(PressIn(window_, "DataDeleteButton"), ExpectAsked("Delete 3 messages from the phone?", wxID_NO));
  EXPECT_EQ(Calls().size(), before);
  EXPECT_EQ(window_->Messages().size(), 35u);
  wxTEST_DIALOG(PressIn(window_, "DataDeleteButton"), ExpectAsked("Delete 3 messages from the phone?", wxID_YES));
  std::multiset<std::string> left;
  for (const Message& m : window_->Messages()) left.insert(m.text);
  EXPECT_EQ(left, kept);
}

TEST_F(DataWindowSim, RestoreShowsWhatTheFileHoldsAndWhatItReplacesThenAsksTheTool) {
  wxTEST_DIALOG(ASSERT_TRUE(window_->BackUpEverything()), ExpectFile(wxString::FromUTF8(Path("full"))),
                ExpectMessageStarting("Backed up into full.smsbackup and full.backup: 35 messages, 23 contacts"));
  // The phone gains a second copy of every contact after the backup.
  ASSERT_EQ(std::system(("gammu addnew " + Path("full.backup") + " -yes >/dev/null 2>&1").c_str()), 0);

  // No: nothing runs.
  const std::size_t before = Calls().size();
  wxTEST_DIALOG(EXPECT_FALSE(window_->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("full.backup"))),
                ExpectAsked("full.backup holds 23 contacts, 7 calendar entries, 6 to-do entries.", wxID_NO));
  for (std::size_t i = before; i < Calls().size(); ++i) EXPECT_NE(Calls()[i].args[2], "--restore");

  wxString asked;
  wxTEST_DIALOG(EXPECT_TRUE(window_->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("full.backup"))),
                ExpectAsked("full.backup holds ", wxID_YES, &asked), ExpectQuestion("no"), ExpectQuestion("ALL"));
  EXPECT_TRUE(asked.Contains("Restoring replaces what the phone holds now: 46 contacts")) << asked;
  EXPECT_EQ(window_->Data().contacts.size(), 23u);
  EXPECT_EQ(window_->Messages().size(), 35u);
}

// The ticks of a timer when a box opened: the window's loop ran meanwhile.
class ExpectFileAt : public ExpectFile {
 public:
  ExpectFileAt(wxString path, const int& ticks, int& at) : ExpectFile(std::move(path)), ticks_(ticks), at_(at) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    at_ = ticks_;
    return ExpectFile::OnInvoked(dialog);
  }

 private:
  const int& ticks_;
  int& at_;
};

class ExpectMessageAt : public ExpectMessageStarting {
 public:
  ExpectMessageAt(wxString start, wxString* text, const int& ticks, int& at)
      : ExpectMessageStarting(std::move(start), text), ticks_(ticks), at_(at) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    at_ = ticks_;
    return ExpectMessageStarting::OnInvoked(dialog);
  }

 private:
  const int& ticks_;
  int& at_;
};

// Files picked for Restore and Import: a link to a device, a pipe, a file
// far beyond a backup's size, a crafted backup of 16 MB. Each is refused
// with words that say why, or read and counted, and the window's loop runs
// while a large one is read.
TEST_F(DataWindowSim, PickedFilesAreRefusedOrReadWithinTheLimitWhileTheWindowRuns) {
  ASSERT_EQ(symlink("/dev/zero", Path("zero.backup").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("cards.vcf").c_str(), 0600), 0);
  WriteBytes(Path("huge.backup"), "");
  ASSERT_EQ(truncate(Path("huge.backup").c_str(), off_t{1} << 30), 0);
  // One contact of very many entries: the shape whose reading once grew
  // with the square of its entries.
  std::string crafted = "[Backup]\nFormat = 1.05\n\n[PhonePBK001]\nLocation = 1\n";
  for (int i = 0; crafted.size() < (std::size_t{16} << 20); ++i) {
    const std::string index = std::to_string(i % 10000);
    crafted += "Entry" + index + "Type = NumberMobile\nEntry" + index + "Text = \"+420" + std::to_string(i) + "\"\n";
  }
  WriteBytes(Path("crafted.backup"), crafted);
  WriteBytes(Path("damaged.backup"), crafted + "no line of a backup\n");

  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
  timer.Start(5);
  struct Row {
    const char* file;
    bool import;
    const char* box;   // how the box starts
    const char* says;  // a part of its text
  };
  const Row rows[] = {
      {"zero.backup", false, "Nothing was restored", "zero.backup is not an ordinary file"},
      {"cards.vcf", true, "Nothing was imported", "cards.vcf is not an ordinary file"},
      {"cards.vcf", false, "Nothing was restored", "cards.vcf is not an ordinary file"},
      {"huge.backup", false, "Nothing was restored", "huge.backup is too large (1.0 GiB)"},
      {"damaged.backup", false, "Nothing was restored", "is neither a [section] nor"},
  };
  const std::size_t calls = Calls().size();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    wxString said;
    int picked = -1, told = -1;
    wxTEST_DIALOG(EXPECT_FALSE(row.import ? window_->Import() : window_->RestoreBackup()),
                  ExpectFileAt(wxString::FromUTF8(Path(row.file)), ticks, picked),
                  ExpectMessageAt(row.box, &said, ticks, told));
    EXPECT_TRUE(said.Contains(row.says)) << said;
    if (std::string(row.file) == "damaged.backup") {
      EXPECT_GT(told, picked) << "the window's loop stood still while 16 MB were read";
    }
  }
  EXPECT_EQ(Calls().size(), calls) << "no refused file reached the tool";
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")->GetLabel().StartsWith("Nothing was restored"));

  // Read within the limit: what it holds is counted, and No runs nothing.
  wxTEST_DIALOG(EXPECT_FALSE(window_->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("crafted.backup"))),
                ExpectAsked("crafted.backup holds 1 contact, 0 calendar entries, 0 to-do entries.", wxID_NO));
  for (std::size_t i = calls; i < Calls().size(); ++i) EXPECT_NE(Calls()[i].args[2], "--restore");
}

// With no private folder to be had (the temporary folder one where even
// the superuser makes none), the window says so and nothing runs or is
// written anywhere.
TEST_F(DataWindowSim, ARefusedPrivateFolderSaysSoAndWritesNothing) {
  WriteBytes(Path("one.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jan\r\nEND:VCARD\r\n");
  setenv("TMPDIR", "/proc", 1);
  const std::size_t calls = Calls().size();
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(Read()), ExpectMessageStarting("Nothing was done", &said));
  wxTEST_DIALOG(EXPECT_FALSE(window_->Import()), ExpectFile(wxString::FromUTF8(Path("one.vcf"))),
                ExpectMessageStarting("Nothing was done"));
  unsetenv("TMPDIR");
  EXPECT_TRUE(said.Contains("no private folder for the phone's data could be made in /proc")) << said;
  EXPECT_EQ(Calls().size(), calls);
  for (const char* name : {"/answer", "/reading-messages", "/import.vcf"}) EXPECT_FALSE(Exists(name)) << name;
  // Once a folder can be made, reading works.
  EXPECT_TRUE(Read());
}

TEST_F(DataWindowSim, KeyboardReachesTheSearchAndEscapeEmptiesItThenCloses) {
  ASSERT_TRUE(Read());
  // Tab order follows the order the controls are made in: kinds, search,
  // view, table, details, buttons.
  wxWindow* panel = In<wxWindow>(window_, "DataPanel");
  std::vector<wxString> order;
  for (wxWindow* child : panel->GetChildren())
    if (child->IsFocusable() || child->AcceptsFocusFromKeyboard()) order.push_back(child->GetName());
  const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("DataKinds"), at("DataSearch"));
  EXPECT_LT(at("DataSearch"), at("DataTable"));
  EXPECT_LT(at("DataTable"), at("DataReadButton"));

  const auto press = [this](int key, int modifiers = wxMOD_NONE) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.m_controlDown = modifiers & wxMOD_CONTROL;
    event.SetEventObject(window_);
    window_->GetEventHandler()->ProcessEvent(event);
  };
  auto* search = In<wxTextCtrl>(window_, "DataSearch");
  In<wxWindow>(window_, "DataTable")->SetFocus();
  press('F', wxMOD_CONTROL);
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == search; }, 2000));
  Search(window_, "meeting");
  ASSERT_LT(window_->ShownItems().size(), 35u);
  press(WXK_ESCAPE);
  EXPECT_TRUE(search->IsEmpty());
  EXPECT_EQ(window_->ShownItems().size(), 35u);
  press(WXK_ESCAPE);
  EXPECT_TRUE(WaitUntil([this] { return wxWindow::FindWindowByName("PhoneData", frame_) == nullptr; }, 2000));
}

// --- in a language of the test's own -------------------------------------

// Italian, a language the program has no catalog of, from a catalog made
// for the case: the column titles that once chose the columns' widths, and
// the words for numbers' kinds and places, come out in other words.
class DataWindowTranslated : public DataWindowSim {
 protected:
  void BeforeStart() override {
    const std::string folder = Path("locale/it/LC_MESSAGES");
    std::filesystem::create_directories(folder);
    WriteBytes(Path("quorvel.po"),
               "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "msgid \"Phone data\"\nmsgstr \"Dati del telefono\"\n"
               "msgid \"Text\"\nmsgstr \"Testo\"\n"
               "msgid \"Numbers\"\nmsgstr \"Numeri\"\n"
               "msgid \"Mobile\"\nmsgstr \"Cellulare\"\n"
               "msgid \"Work\"\nmsgstr \"Lavoro\"\n"
               "msgid \"Home\"\nmsgstr \"Casa\"\n"
               "msgid \"General\"\nmsgstr \"Generale\"\n");
    ASSERT_EQ(std::system((std::string(MSGFMT) + " -o " + folder + "/quorvel.mo " + Path("quorvel.po")).c_str()), 0);
    language_.emplace("it", "it_IT.UTF-8", Path("locale"));
  }
  void TearDown() override {
    DataWindowSim::TearDown();
    language_.reset();
  }

  std::optional<DesktopLanguage> language_;
};

TEST_F(DataWindowTranslated, TheLongTextsColumnsStayWideUnderTheirTranslatedTitles) {
  ASSERT_EQ(window_->GetTitle(), "Dati del telefono") << "the case's catalog is in use";
  ASSERT_TRUE(window_->ReadPhone());
  // Each kind's wide column: the messages' text, the contacts' numbers, the
  // calendar's and the to-do list's text.
  const struct {
    DataWindow::Kind kind;
    unsigned wide;
    const char* title;
  } kinds[] = {{DataWindow::kMessages, 4, "Testo"},
               {DataWindow::kContacts, 3, "Numeri"},
               {DataWindow::kCalendar, 3, "Testo"},
               {DataWindow::kTodo, 2, "Testo"}};
  auto* list = In<wxDataViewCtrl>(window_, "DataTable");
  for (const auto& k : kinds) {
    window_->ShowKind(k.kind);
    // GTK gives the columns their widths when it lays the table out.
    const auto laidOut = [list] {
      for (unsigned i = 0; i < list->GetColumnCount(); ++i)
        if (list->GetColumn(i)->GetWidth() == 0) return false;
      return true;
    };
    ASSERT_TRUE(WaitUntil(laidOut, 3000));
    const unsigned count = list->GetColumnCount();
    ASSERT_GT(count, k.wide);
    EXPECT_EQ(list->GetColumn(k.wide)->GetTitle(), k.title);
    for (unsigned i = 0; i < count; ++i) {
      const int width = list->GetColumn(i)->GetWidth(), given = i == k.wide ? 300 : 130;
      // The last column takes whatever room is left over.
      if (i + 1 == count)
        EXPECT_GE(width, given) << "kind " << k.kind << ", column " << i;
      else
        EXPECT_EQ(width, given) << "kind " << k.kind << ", column " << i;
    }
  }
}

TEST_F(DataWindowTranslated, NumberKindsAndTheToolsPlacesShowInTheUsersWords) {
  // The tool writes a number's place in English words; they are found as
  // the tool wrote them, and shown as the user's language has them.
  const struct {
    const char* kind;
    const char* place;
    const char* shown;
  } cases[] = {
      {"NumberWork", "Work", "Lavoro"},                // the place says the kind again
      {"NumberMobile", "Home", "Cellulare (Casa)"},    // a place beside the kind
      {"NumberGeneral", "Home", "Casa"},               // a general number takes its place
      {"NumberGeneral", "", "Generale"},               // or is general
      {"NumberMobile", "Chata", "Cellulare (Chata)"},  // a place in other words stays as it is
      {"NumberCustom", "", "Custom"},                  // a kind without a word: the tool's
  };
  for (const auto& c : cases)
    EXPECT_EQ(wxString::FromUTF8(phonedata::ContactNumber{c.kind, c.place, "+39 06 1234"}.Label()),
              wxString::FromUTF8(c.shown))
        << c.kind << " at " << c.place;
}

// --- with the real tool's dummy phone ------------------------------------

const std::string kLong =
    "This is a long message that goes over one hundred and sixty characters, so the tool has to split it into two "
    "parts linked by a user data header: reference, part and total. End.";

class DataWindowReal : public RealToolTest {
 protected:
  void SetUp() override {
    RealToolTest::SetUp();
    const char* all = std::getenv("LC_ALL");
    const char* language = std::getenv("LANGUAGE");
    savedAll_ = all ? all : "";
    savedLanguage_ = language ? language : "";
    // The tool takes non-ASCII text from standard input only under UTF-8.
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
  }
  void TearDown() override {
    RealToolTest::TearDown();
    savedAll_.empty() ? unsetenv("LC_ALL") : setenv("LC_ALL", savedAll_.c_str(), 1);
    if (!savedLanguage_.empty()) setenv("LANGUAGE", savedLanguage_.c_str(), 1);
  }

  void Save(const std::string& text, const std::string& options) {
    WriteBytes(Path("text.in"), text);
    int status = -1;
    Tool("savesms TEXT " + options + " < text.in", &status);
    ASSERT_EQ(status, 0) << options;
  }

  // Messages in several folders (a two-part one, non-ASCII text, commas,
  // quotes and a line break), contacts on the phone and the SIM, calendar
  // entries and to-do entries, as the tool stores them.
  void Seed() {
    Save("Meeting moved to 3 pm. See you there!", "-sender +420123456789 -read -folder 1");
    Save("Žluťoučký kůň úpěl ďábelské ódy", "-sender +420777000111 -unread -folder 1 -unicode");
    Save("Привет, как дела? 😀", "-sender +79161234567 -read -folder 3 -unicode");
    Save(kLong, "-sender +420123456789 -read -folder 1 -len 400");
    Save("On my way, \"quoted\", commas", "-sender +420123456789 -sent -folder 4");
    Save("Two\nlines", "-sender 5555 -sent -folder 5");
    const std::string data = PHONEDATA_FIXTURES;
    int status = -1;
    for (const char* seed : {"seed-me.vcf", "seed-me2.vcf"}) {
      Tool("addnew " + data + "/" + seed + " -yes -memory ME", &status);
      ASSERT_EQ(status, 0) << seed;
    }
    Tool("addnew " + data + "/seed-sim.vcf -yes -memory SM", &status);
    ASSERT_EQ(status, 0);
    Tool("addnew " + data + "/seed-calendar.ics -yes", &status);
    ASSERT_EQ(status, 0);
  }

  DataWindow* OpenAndRead() {
    EXPECT_NE(Start(), nullptr);
    if (!frame_) return nullptr;
    DataWindow* window = OpenFromMenu(frame_);
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(window->ReadPhone());
    }
    return window;
  }

  // The tool's own reading of the phone, for comparing.
  std::vector<Message> ToolMessages() {
    Tool("backupsms " + Path("check.smsbackup") + " -all");
    return phonedata::ReadSmsBackupFile(Path("check.smsbackup"));
  }
  phonedata::PhoneBackup ToolData() {
    Tool("backup " + Path("check.backup") + " -yes");
    return phonedata::ReadBackupFile(Path("check.backup"));
  }

 private:
  std::string savedAll_, savedLanguage_;
};

TEST_F(DataWindowReal, TablesHoldExactlyWhatTheToolStored) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const auto& messages = window->Messages();
  ASSERT_EQ(messages.size(), 6u) << "the two parts show as one message";
  std::set<int> folders;
  std::multiset<std::string> texts;
  for (const Message& m : messages) folders.insert(m.folder), texts.insert(m.text);
  EXPECT_EQ(folders, (std::set<int>{1, 3, 4, 5}));
  EXPECT_EQ(texts,
            (std::multiset<std::string>{"Meeting moved to 3 pm. See you there!", "Žluťoučký kůň úpěl ďábelské ódy",
                                        "Привет, как дела? 😀", kLong, "On my way, \"quoted\", commas", "Two\nlines"}));
  // Folder names come from the tool's own listing.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.folderName.empty(); }), 0);

  const auto& data = window->Data();
  const auto tool = ToolData();
  ASSERT_EQ(data.contacts.size(), tool.contacts.size());
  for (std::size_t i = 0; i < data.contacts.size(); ++i) {
    EXPECT_EQ(data.contacts[i].DisplayName(), tool.contacts[i].DisplayName());
    EXPECT_EQ(data.contacts[i].memory, tool.contacts[i].memory);
    EXPECT_EQ(data.contacts[i].numbers.size(), tool.contacts[i].numbers.size());
  }
  EXPECT_TRUE(std::any_of(data.contacts.begin(), data.contacts.end(),
                          [](const auto& c) { return c.memory == phonedata::ContactMemory::kSim; }));
  EXPECT_FALSE(data.calendar.empty());
  EXPECT_FALSE(data.todos.empty());
  EXPECT_EQ(data.calendar.size(), tool.calendar.size());
  EXPECT_EQ(data.todos.size(), tool.todos.size());

  // The search finds a Cyrillic name typed in other case.
  window->ShowKind(DataWindow::kContacts);
  Search(window, wxString::FromUTF8("ИВАНОВА"));
  const auto names = Column(window, "Name");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "Мария Иванова");
  Search(window, "");
  // A contact with several numbers shows each with its kind.
  const auto& contacts = data.contacts;
  const auto many = std::find_if(contacts.begin(), contacts.end(), [](const auto& c) { return c.numbers.size() > 2; });
  ASSERT_NE(many, contacts.end());
  window->SelectItems({static_cast<std::size_t>(many - contacts.begin())});
  const wxString contact = In<wxTextCtrl>(window, "DataDetails")->GetValue();
  for (const auto& number : many->numbers)
    EXPECT_TRUE(contact.Contains(wxString::FromUTF8(number.Label() + ": " + number.number))) << contact;
}

TEST_F(DataWindowReal, CsvRoundTripsCommasQuotesAndLineBreaks) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("all.csv"))));
  const auto records = phonedata::ReadCsv(ReadBytes(Path("all.csv")));
  const auto& table = window->ShownTable();
  ASSERT_EQ(records.size(), table.RowCount() + 1);
  for (std::size_t c = 0; c < table.Columns().size(); ++c) EXPECT_EQ(records[0][c], table.Columns()[c].title);
  for (std::size_t r = 0; r < table.RowCount(); ++r)
    for (std::size_t c = 0; c < table.Columns().size(); ++c) EXPECT_EQ(records[r + 1][c], table.CellText(r, c));
  std::set<std::string> texts;
  for (std::size_t r = 1; r < records.size(); ++r) texts.insert(records[r][4]);
  EXPECT_TRUE(texts.count("On my way, \"quoted\", commas"));
  EXPECT_TRUE(texts.count("Two\nlines"));

  // The selected rows alone, as plain text: one block a message.
  window->SelectItems({0, 5});
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(true)), ExpectFile(wxString::FromUTF8(Path("two.txt"))));
  const std::string text = ReadBytes(Path("two.txt"));
  EXPECT_NE(text.find(window->Messages()[0].text), std::string::npos);
  EXPECT_NE(text.find(window->Messages()[5].text), std::string::npos);
  EXPECT_EQ(text.find(window->Messages()[1].text), std::string::npos);
}

TEST_F(DataWindowReal, VCardAndICalendarExportsReadBackThroughTheTool) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const auto& data = window->Data();

  window->ShowKind(DataWindow::kContacts);
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("all.vcf"))));
  window->SelectItems({1});
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(true)), ExpectFile(wxString::FromUTF8(Path("one.vcf"))));
  window->ShowKind(DataWindow::kCalendar);
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("calendar.ics"))));
  window->ShowKind(DataWindow::kTodo);
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("todo.ics"))));

  // Into plain names: the tool takes an extension anywhere in the path.
  int backs = 0;
  const auto back = [&](const std::string& file) {
    const std::string target = Path("back" + std::to_string(++backs) + ".backup");
    int status = -1;
    Tool("convertbackup " + Path(file) + " " + target, &status);
    EXPECT_EQ(status, 0) << file;
    return phonedata::ReadBackupFile(target);
  };
  const auto all = back("all.vcf");
  ASSERT_EQ(all.contacts.size(), data.contacts.size());
  for (std::size_t i = 0; i < all.contacts.size(); ++i) {
    EXPECT_EQ(all.contacts[i].DisplayName(), data.contacts[i].DisplayName());
    ASSERT_EQ(all.contacts[i].numbers.size(), data.contacts[i].numbers.size());
    for (std::size_t n = 0; n < all.contacts[i].numbers.size(); ++n)
      EXPECT_EQ(all.contacts[i].numbers[n].number, data.contacts[i].numbers[n].number);
  }
  const auto one = back("one.vcf");
  ASSERT_EQ(one.contacts.size(), 1u);
  EXPECT_EQ(one.contacts[0].DisplayName(), data.contacts[1].DisplayName());
  // The tool reads its own iCalendar texts back without undoing their
  // quoted-printable form: the entries must come back as they do from the
  // tool's own conversion of the phone's backup.
  Tool("backup " + Path("direct") + " -yes");
  Tool("convertbackup " + Path("direct") + " " + Path("direct.ics"));
  const auto direct = back("direct.ics");
  const auto calendar = back("calendar.ics");
  EXPECT_TRUE(calendar.todos.empty());
  ASSERT_EQ(calendar.calendar.size(), data.calendar.size());
  ASSERT_EQ(direct.calendar.size(), data.calendar.size());
  for (std::size_t i = 0; i < calendar.calendar.size(); ++i) {
    EXPECT_EQ(calendar.calendar[i].text, direct.calendar[i].text);
    EXPECT_EQ(calendar.calendar[i].start.utcSeconds, data.calendar[i].start.utcSeconds);
  }
  EXPECT_EQ(calendar.calendar[0].text, data.calendar[0].text);
  const auto todo = back("todo.ics");
  EXPECT_TRUE(todo.calendar.empty());
  ASSERT_EQ(todo.todos.size(), data.todos.size());
  for (std::size_t i = 0; i < todo.todos.size(); ++i) EXPECT_EQ(todo.todos[i].text, direct.todos[i].text);
  EXPECT_EQ(todo.todos[0].text, data.todos[0].text);
}

TEST_F(DataWindowReal, ImportOfAVCardAddsItsContactsAndDeletesNothing) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const auto before = window->Data().contacts;
  const std::string seed = std::string(PHONEDATA_FIXTURES) + "/seed-me2.vcf";
  const std::string cards = ReadBytes(seed);
  std::size_t count = 0;
  for (std::size_t at = cards.find("BEGIN:VCARD"); at != std::string::npos; at = cards.find("BEGIN:VCARD", at + 1))
    ++count;
  ASSERT_GT(count, 0u);
  wxString asked;
  wxTEST_DIALOG(EXPECT_TRUE(window->Import()), ExpectFile(wxString::FromUTF8(seed)),
                ExpectAsked("From seed-me2.vcf, ", wxID_YES, &asked));
  EXPECT_TRUE(asked.Contains(wxString::Format("%zu contact", count) + (count == 1 ? " goes" : "s go") +
                             " to the phone's memory"))
      << asked;
  const auto after = window->Data().contacts;
  const auto tool = ToolData();
  EXPECT_EQ(after.size(), tool.contacts.size());
  EXPECT_GT(after.size(), before.size());
  std::multiset<std::string> names, was;
  for (const auto& c : after) names.insert(c.DisplayName());
  for (const auto& c : before) was.insert(c.DisplayName());
  EXPECT_EQ(after.size(), before.size() + count);
  for (const std::string& name : was) EXPECT_GE(names.count(name), was.count(name)) << name << " was deleted";
  EXPECT_EQ(ToolMessages().size(), 6u) << "messages untouched";
}

TEST_F(DataWindowReal, DeleteRemovesExactlyTheSelectedMessages) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const auto& messages = window->Messages();
  std::vector<std::size_t> chosen;
  std::multiset<std::string> kept;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // The two-part message and the one with a line break go.
    if (messages[i].text == kLong || messages[i].text == "Two\nlines")
      chosen.push_back(i);
    else
      kept.insert(messages[i].text);
  }
  ASSERT_EQ(chosen.size(), 2u);
  window->SelectItems(chosen);
  wxTEST_DIALOG(EXPECT_TRUE(window->DeleteSelected()), ExpectAsked("Delete 2 messages from the phone?", wxID_YES));
  std::multiset<std::string> onPhone, shown;
  for (const Message& m : ToolMessages()) onPhone.insert(m.text);
  for (const Message& m : window->Messages()) shown.insert(m.text);
  EXPECT_EQ(onPhone, kept);
  EXPECT_EQ(shown, kept);
}

TEST_F(DataWindowReal, BackUpEverythingOfAPhoneWithoutMessagesSaysSo) {
  int status = -1;
  Tool("addnew " + std::string(PHONEDATA_FIXTURES) + "/seed-sim.vcf -yes -memory SM", &status);
  ASSERT_EQ(status, 0);
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const std::size_t contacts = window->Data().contacts.size();
  ASSERT_GT(contacts, 0u);
  wxString report;
  wxTEST_DIALOG(EXPECT_TRUE(window->BackUpEverything()), ExpectFile(wxString::FromUTF8(Path("full"))),
                ExpectMessageStarting("Backed up into full.smsbackup and full.backup: ", &report));
  EXPECT_TRUE(report.Contains(": the phone gave no messages, " + wxString::Format("%zu contact", contacts))) << report;
  EXPECT_TRUE(phonedata::ReadSmsBackupFile(Path("full.smsbackup")).empty());
  EXPECT_EQ(phonedata::ReadBackupFile(Path("full.backup")).contacts.size(), contacts);
}

// Under a German desktop the window and its tables speak German, while the
// runs it reads stay in the tool's English: the folders, states and texts
// come through as the tool stored them.
class DataWindowGerman : public RealToolTest {
 protected:
  DesktopLanguage german_{"de", "de_DE.UTF-8"};
};

TEST_F(DataWindowGerman, ReadsThePhoneAndShowsItInGerman) {
  if (!german_.ToolLocale()) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  const std::pair<const char*, const char*> seeds[] = {{"Gr\xC3\xBC\xC3\x9F"
                                                        "e aus K\xC3\xB6ln",
                                                        "-sender +49301234567 -read"},
                                                       {"Bis gleich", "-sender 5555 -unread"}};
  for (const auto& [text, options] : seeds) {
    WriteBytes(Path("text.in"), text);
    int status = -1;
    Tool(std::string("savesms TEXT ") + options + " -folder 1 < text.in", &status);
    ASSERT_EQ(status, 0) << options;
  }
  ASSERT_NE(Start(), nullptr);
  DataWindow* window = OpenFromMenu(frame_, "Telefon", "Telefondaten...");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle(), "Telefondaten");
  EXPECT_EQ(In<wxButton>(window, "DataReadButton")->GetLabel(), "Vom &Telefon lesen");
  ASSERT_TRUE(window->ReadPhone());
  window->ShowKind(DataWindow::kMessages);
  const auto texts = Column(window, "Text");
  EXPECT_EQ(std::multiset<std::string>(texts.begin(), texts.end()), (std::multiset<std::string>{"Gr\xC3\xBC\xC3\x9F"
                                                                                                "e aus K\xC3\xB6ln",
                                                                                                "Bis gleich"}));
  const auto states = Column(window, "Status");
  EXPECT_EQ(std::multiset<std::string>(states.begin(), states.end()),
            (std::multiset<std::string>{"Gelesen", "Ungelesen"}));
  for (const Message& m : window->Messages()) EXPECT_FALSE(m.folderName.empty()) << "the folders were read";
  const wxString info = In<wxStaticText>(window, "DataInfo")->GetLabel();
  EXPECT_TRUE(info.StartsWith("Um ")) << info;
  EXPECT_TRUE(info.Contains(": 2 Nachrichten, ")) << info;
}

}  // namespace
}  // namespace quorvel::test
