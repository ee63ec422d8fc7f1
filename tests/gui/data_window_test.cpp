// The Phone data window on real widgets: with the simulator's demo phone for
// the window's own behaviour, and with the real tool's dummy phone (seeded
// by the tool itself) for what the tables hold and what reaches the phone.
#include <gtk/gtk.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include <wx/uiaction.h>

#include <libical/ical.h>

#include "gui/fixture.h"
#include "connect/connect_window.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/csv.h"
#include "phonedata/data_window.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/tables.h"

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

// What the window's table shows, with each row's item: its place in what
// was read, as SelectItems takes it.
struct TableShown : ListRows {
  std::vector<std::size_t> items;

  // The cell of `item` under `title` (a failure when the item is not on view).
  std::string Cell(std::size_t item, const std::string& title) const {
    const auto place = std::find(items.begin(), items.end(), item);
    EXPECT_NE(place, items.end()) << "item " << item << " is not on view";
    return place == items.end() ? std::string() : Column(title)[place - items.begin()];
  }
};

TableShown Shown(DataWindow* window) {
  TableShown shown{ShownRows(In<wxDataViewCtrl>(window, "DataTable")), window->ShownItems()};
  EXPECT_EQ(shown.items.size(), shown.rows.size());
  return shown;
}

// The texts of one column of the rows on view.
std::vector<std::string> Column(DataWindow* window, const std::string& title) { return Shown(window).Column(title); }

// How many entries of `kind` the window holds: the rows of its table, with
// nothing searched for and, for messages, every conversation on view.
std::size_t Held(DataWindow* window, DataWindow::Kind kind) {
  window->ShowKind(kind);
  return Shown(window).rows.size();
}

// A text as the list shows it: on one line (the details and the exports
// keep its line breaks).
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// The list shows `table` (the table the program makes of what the tool
// stored), row by row in the order read, each cell on one line.
void ExpectShows(const TableShown& shown, const phonedata::Table& table) {
  ASSERT_EQ(shown.rows.size(), table.RowCount());
  ASSERT_EQ(shown.titles.size(), table.Columns().size());
  for (std::size_t place = 0; place < shown.rows.size(); ++place)
    for (std::size_t c = 0; c < shown.titles.size(); ++c)
      EXPECT_EQ(shown.rows[place][c], OneLine(std::string(table.CellText(shown.items[place], c))))
          << "row " << place << ", " << shown.titles[c];
}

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
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")
                  ->GetLabel()
                  .Contains("35 messages, 23 contacts, 7 calendar entries, 6 to-do entries"));
  EXPECT_EQ(Held(window_, DataWindow::kMessages), 35u);
  EXPECT_EQ(Held(window_, DataWindow::kContacts), 23u);
  EXPECT_EQ(Held(window_, DataWindow::kCalendar), 7u);
  EXPECT_EQ(Held(window_, DataWindow::kTodo), 6u);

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
  // The long message of linked parts ("2 of 2"): one row, its whole text.
  const TableShown messages = Shown(window_);
  const auto parts = messages.Column("Parts");
  const auto linked = std::find_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); });
  ASSERT_NE(linked, parts.end());
  const std::size_t place = linked - parts.begin();
  const std::string text = messages.Column("Text")[place];
  const bool complete = linked->substr(0, linked->find(' ')) == linked->substr(linked->rfind(' ') + 1);
  window_->SelectItems({messages.items[place]});
  const wxString details = In<wxTextCtrl>(window_, "DataDetails")->GetValue();
  EXPECT_TRUE(details.Contains(wxString::FromUTF8(text))) << details;
  EXPECT_TRUE(details.Contains("Parts: ") || complete);
  EXPECT_GT(text.size(), 160u);

  window_->ShowKind(DataWindow::kContacts);
  const TableShown contacts = Shown(window_);
  window_->SelectItems({0, 1});
  PressIn(window_, "DataCopyButton");
  wxTextDataObject copied;
  {
    wxClipboardLocker locker;
    ASSERT_FALSE(!locker);
    ASSERT_TRUE(wxTheClipboard->GetData(copied));
  }
  for (std::size_t i : {0u, 1u})
    EXPECT_TRUE(copied.GetText().Contains(wxString::FromUTF8("Name: " + contacts.Cell(i, "Name")))) << copied.GetText();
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
  const TableShown shown = Shown(window_);
  ASSERT_EQ(shown.rows.size(), 7u);
  for (const std::string& number : shown.Column("Number")) EXPECT_EQ(number, "+420777000111");
  // Times show to the minute, the year first.
  const auto dates = shown.Column("Date");
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  // The search works within the conversation.
  Search(window_, "no such thing at all");
  EXPECT_TRUE(window_->ShownItems().empty());
}

void ChooseConversation(DataWindow* window, const wxString& which) {
  auto* view = In<wxChoice>(window, "DataConversation");
  const int at = view->FindString(which);
  ASSERT_NE(at, wxNOT_FOUND) << which;
  view->SetSelection(at);
  wxCommandEvent choose(wxEVT_CHOICE, view->GetId());
  choose.SetEventObject(view);
  choose.SetInt(at);
  view->GetEventHandler()->ProcessEvent(choose);
}

TEST_F(DataWindowSim, ExportAllSaysItWritesEveryEntryWhenASearchOrAConversationHidesSome) {
  ASSERT_TRUE(Read());
  const std::string info = "DataInfo";
  struct Case {
    DataWindow::Kind kind;
    const char* search;
    const char* conversation;  // empty: all messages
    const char* file;
  } cases[] = {
      {DataWindow::kContacts, "иван", "", "contacts.csv"},
      {DataWindow::kMessages, "", "+420777000111 (7 messages)", "conversation.csv"},
      {DataWindow::kMessages, "", "", "unfiltered.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    window_->ShowKind(c.kind);
    if (c.kind == DataWindow::kMessages) ChooseConversation(window_, "All messages, by folder");
    const std::size_t all = Shown(window_).rows.size();
    if (*c.conversation) ChooseConversation(window_, c.conversation);
    Search(window_, wxString::FromUTF8(c.search));
    const std::size_t shown = window_->ShownItems().size();
    ExpectFile::Seen seen;
    wxTEST_DIALOG(EXPECT_TRUE(window_->Export(false)), ExpectFile(wxString::FromUTF8(Path(c.file)), wxID_OK, &seen));
    EXPECT_EQ(phonedata::ReadCsv(ReadBytes(Path(c.file))).size(), all + 1) << "every entry, whatever the view";
    const wxString said = In<wxStaticText>(window_, info)->GetLabel();
    if (shown < all) {
      EXPECT_TRUE(seen.message.EndsWith(wxString::Format("(all %zu, not only the %zu shown)", all, shown)))
          << seen.message;
      EXPECT_TRUE(said.Contains(wxString::Format("(all of them, not only the %zu shown)", shown))) << said;
    } else {
      EXPECT_FALSE(seen.message.Contains("not only")) << seen.message;
      EXPECT_EQ(said, wxString::Format("Exported %zu to %s.", all, wxString::FromUTF8(Path(c.file))));
    }
    Search(window_, "");
  }
}

TEST_F(DataWindowSim, ExportNeverWritesThroughALinkOrIntoAFifoAndAFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(Read());
  const std::string old = "the user's old file\n";
  // A link: refused, so that neither the file it points to nor the link
  // changes; writing through it would land in another file, and replacing
  // it would silently undo what the user made it for.
  WriteBytes(Path("elsewhere.txt"), old);
  ASSERT_EQ(symlink(Path("elsewhere.txt").c_str(), Path("link.csv").c_str()), 0);
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(window_->Export(false)), ExpectFile(wxString::FromUTF8(Path("link.csv"))),
                ExpectMessageStarting("The messages were not exported", &said));
  EXPECT_TRUE(said.Contains("link.csv is a symbolic link")) << said;
  EXPECT_EQ(ReadBytes(Path("elsewhere.txt")), old);
  struct stat about;
  ASSERT_EQ(lstat(Path("link.csv").c_str(), &about), 0);
  EXPECT_TRUE(S_ISLNK(about.st_mode));

  // A FIFO: refused at once (nothing reads it, so opening it would hang).
  ASSERT_EQ(mkfifo(Path("pipe.csv").c_str(), 0600), 0);
  wxTEST_DIALOG(EXPECT_FALSE(window_->Export(false)), ExpectFile(wxString::FromUTF8(Path("pipe.csv"))),
                ExpectMessageStarting("The messages were not exported", &said));
  EXPECT_TRUE(said.Contains("pipe.csv is not a regular file")) << said;
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")->GetLabel().StartsWith("The messages were not exported"));

  // A write that fails half-way (the file-size limit stops it): the old
  // file stays as it was, and no half-written file is left beside it.
  WriteBytes(Path("kept.csv"), old);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  wxTEST_DIALOG(EXPECT_FALSE(window_->Export(false)), ExpectFile(wxString::FromUTF8(Path("kept.csv"))),
                ExpectMessageStarting("The messages were not exported", &said));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(said.Contains("File too large")) << said;
  EXPECT_EQ(ReadBytes(Path("kept.csv")), old);
  for (const auto& entry : std::filesystem::directory_iterator(Path("")))
    EXPECT_EQ(entry.path().filename().string().rfind("kept.csv.", 0), std::string::npos) << entry.path();

  // The same name afterwards: written whole.
  wxTEST_DIALOG(EXPECT_TRUE(window_->Export(false)), ExpectFile(wxString::FromUTF8(Path("kept.csv"))));
  EXPECT_EQ(phonedata::ReadCsv(ReadBytes(Path("kept.csv"))).size(), Shown(window_).rows.size() + 1);
}

TEST_F(DataWindowSim, ReplyPutsTheNumberIntoTheSmsPage) {
  ASSERT_TRUE(Read());
  const std::string number = Shown(window_).Cell(3, "Number");
  window_->SelectItems({3});
  PressIn(window_, "DataReplyButton");
  EXPECT_EQ(frame_->Tabs()->GetSelection(), 2);
  EXPECT_EQ(Find<wxTextCtrl>("SMSRecipientText")->GetValue(), wxString::FromUTF8(number));
}

TEST_F(DataWindowSim, AFailedReadSaysWhyAndKeepsTheLastTables) {
  ASSERT_TRUE(Read());
  setenv("PHONESIM_ERROR", "Error opening device, it doesn't exist.", 1);
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(Read()), ExpectMessageStarting("Nothing was read from the phone", &said));
  unsetenv("PHONESIM_ERROR");
  EXPECT_TRUE(said.Contains("Error opening device, it doesn't exist.")) << said;
  EXPECT_EQ(Shown(window_).rows.size(), 35u);
  EXPECT_EQ(window_->ShownItems().size(), 35u);
  EXPECT_TRUE(In<wxStaticText>(window_, "DataInfo")->GetLabel().StartsWith("Nothing was read"));
}

TEST_F(DataWindowSim, DeleteRemovesExactlyTheSelectedMessagesAfterSayingHowMany) {
  ASSERT_TRUE(Read());
  const TableShown read = Shown(window_);
  const auto parts = read.Column("Parts");
  const auto linked = std::find_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); });
  ASSERT_NE(linked, parts.end());
  const std::vector<std::size_t> chosen = {2, read.items[linked - parts.begin()], 30};
  std::multiset<std::string> kept;
  const auto texts = read.Column("Text");
  for (std::size_t place = 0; place < texts.size(); ++place)
    if (std::find(chosen.begin(), chosen.end(), read.items[place]) == chosen.end()) kept.insert(texts[place]);
  window_->SelectItems(chosen);

  // No: nothing runs.
  const std::size_t before = Calls().size();
  wxTEST_DIALOG(PressIn(window_, "DataDeleteButton"), ExpectAsked("Delete 3 messages from the phone?", wxID_NO));
  EXPECT_EQ(Calls().size(), before);
  EXPECT_EQ(Shown(window_).rows.size(), 35u);
  wxTEST_DIALOG(PressIn(window_, "DataDeleteButton"), ExpectAsked("Delete 3 messages from the phone?", wxID_YES));
  const auto left = Column(window_, "Text");
  EXPECT_EQ(std::multiset<std::string>(left.begin(), left.end()), kept);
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
  EXPECT_EQ(Held(window_, DataWindow::kContacts), 23u);
  EXPECT_EQ(Held(window_, DataWindow::kMessages), 35u);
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

// The keys a person uses, as real key presses: Tab goes kinds, search,
// view, table, details, buttons and round; Ctrl+4 sorts by the number and
// again the other way round; Down shows an entry's details; Alt+P replies
// with the caret in the message, the number left as it is.
TEST_F(DataWindowSim, KeyboardJourneyTabsSortsShowsDetailsAndReplies) {
  ASSERT_TRUE(Read());
  auto* table = In<wxDataViewCtrl>(window_, "DataTable");
  auto* kinds = In<wxListBox>(window_, "DataKinds");
  window_->Raise();
  wxUIActionSimulator keys;
  // Keys go to the window under the pointer on a bare X server.
  keys.MouseMove(window_->GetScreenRect().GetPosition() + wxPoint(20, 60));
  kinds->SetFocus();
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == kinds; }, 2000));
  // A choice's focus is on GTK's button inside it, which wx does not know.
  const auto focused = [this] {
    if (const wxWindow* focus = wxWindow::FindFocus()) return focus->GetName();
    GtkWidget* gtkFocus = gtk_window_get_focus(GTK_WINDOW(window_->GetHandle()));
    GtkWidget* view = In<wxWindow>(window_, "DataConversation")->GetHandle();
    return gtkFocus && gtk_widget_is_ancestor(gtkFocus, view) ? wxString("DataConversation") : wxString("(none)");
  };
  std::vector<wxString> order{focused()};
  for (int i = 0; i < 12 && (order.size() == 1 || order.back() != "DataKinds"); ++i) {
    const wxString before = focused();
    keys.Char(WXK_TAB);
    WaitUntil([&] { return focused() != before; }, 1000);
    order.push_back(focused());
  }
  const std::vector<wxString> expected = {"DataKinds",           "DataSearch",       "DataConversation",
                                          "DataTable",           "DataDetails",      "DataReadButton",
                                          "DataExportAllButton", "DataImportButton", "DataBackupButton",
                                          "DataRestoreButton",   "DataCloseButton",  "DataKinds"};
  EXPECT_EQ(order, expected);

  table->SetFocus();
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == table; }, 2000));
  // The numbers in the order of the user's language, as texts sort; equal
  // ones keep the order read.
  const std::vector<std::string> numbers = Column(window_, "Number");
  const phonedata::Collation collation(phonedata::SortLocale());
  const auto sorted = [&](bool ascending) {
    std::vector<std::string> order = numbers;
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
      return ascending ? collation.SortKey(a) < collation.SortKey(b) : collation.SortKey(b) < collation.SortKey(a);
    });
    return order;
  };
  keys.Char('4', wxMOD_CONTROL);
  EXPECT_TRUE(WaitUntil([&] { return Column(window_, "Number") == sorted(true); }, 2000));
  keys.Char('4', wxMOD_CONTROL);
  EXPECT_TRUE(WaitUntil([&] { return Column(window_, "Number") == sorted(false); }, 2000));
  EXPECT_FALSE(table->GetColumn(3)->IsSortOrderAscending());

  keys.Char(WXK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return !window_->SelectedItems().empty(); }, 2000));
  const std::size_t chosen = window_->SelectedItems().front();
  const TableShown shown = Shown(window_);
  const std::string said = shown.Cell(chosen, "Text"), number = shown.Cell(chosen, "Number");
  EXPECT_TRUE(In<wxTextCtrl>(window_, "DataDetails")->GetValue().Contains(wxString::FromUTF8(said)));

  keys.Char('p', wxMOD_ALT);
  auto* text = Find<wxTextCtrl>("SMSText");
  auto* to = Find<wxTextCtrl>("SMSRecipientText");
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == text; }, 3000));
  EXPECT_EQ(frame_->Tabs()->GetSelection(), 2);
  EXPECT_EQ(to->GetValue(), wxString::FromUTF8(number));
  long from = 0, until = 0;
  to->GetSelection(&from, &until);
  EXPECT_EQ(from, until) << "the number is not selected";
  EXPECT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
}

// The View choice's menu lists every choice once it is opened, and again
// after a second read (its rows come to it when it opens, not with the read).
TEST_F(DataWindowSim, TheViewChoiceMenuListsEveryChoiceWhenOpened) {
  auto* view = In<wxChoice>(window_, "DataConversation");
  GtkComboBox* combo = GTK_COMBO_BOX(view->GetHandle());
  const auto menuRows = [&] {
    gtk_combo_box_popup(combo);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(combo);
    GtkWidget* menu = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    std::vector<wxString> rows;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* item = items; item; item = item->next) {
      GtkWidget* cell = gtk_bin_get_child(GTK_BIN(item->data));
      GtkTreePath* path = GTK_IS_CELL_VIEW(cell) ? gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(cell)) : nullptr;
      if (!path) continue;
      rows.push_back(view->GetString(gtk_tree_path_get_indices(path)[0]));
      gtk_tree_path_free(path);
    }
    g_list_free(items);
    gtk_combo_box_popdown(combo);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return rows;
  };
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(Read());
    ASSERT_GT(view->GetCount(), 2u);
    std::vector<wxString> expected;
    for (unsigned i = 0; i < view->GetCount(); ++i) expected.push_back(view->GetString(i));
    EXPECT_EQ(menuRows(), expected) << "read " << read;
  }
}

// A screen reader hears the View choice by its name (not as a bare toggle
// button) and the line under the table with the table.
TEST_F(DataWindowSim, TheViewChoiceIsNamedAndTheTableCarriesTheLineUnderIt) {
  ASSERT_TRUE(Read());
  GtkWidget* combo = In<wxWindow>(window_, "DataConversation")->GetHandle();
  GtkWidget* button = nullptr;
  // The button sits among the combo box's internal children.
  struct Search {
    static void In(GtkWidget* widget, gpointer found) {
      auto** button = static_cast<GtkWidget**>(found);
      if (*button) return;
      if (GTK_IS_TOGGLE_BUTTON(widget))
        *button = widget;
      else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), In, found);
    }
  };
  gtk_container_forall(GTK_CONTAINER(combo), Search::In, &button);
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(button)), "View of messages");

  GtkWidget* list = In<wxWindow>(window_, "DataTable")->GetHandle();
  if (GTK_IS_SCROLLED_WINDOW(list)) list = gtk_bin_get_child(GTK_BIN(list));
  const wxString line = In<wxStaticText>(window_, "DataInfo")->GetLabel();
  EXPECT_TRUE(line.StartsWith("Read from the phone at ")) << line;
  EXPECT_EQ(wxString::FromUTF8(atk_object_get_description(gtk_widget_get_accessible(list))), line);
}

// No two controls of the window share a mnemonic (Alt+letter), in any
// language the program speaks.
std::map<wxUniChar, std::vector<wxString>> Mnemonics(wxWindow* top) {
  std::map<wxUniChar, std::vector<wxString>> found;
  std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
      walk(child);
      if (dynamic_cast<wxTopLevelWindow*>(child)) continue;
      const wxString label = child->GetLabel();
      for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
          ++i;
          continue;
        }
        found[wxString(label[i + 1]).Lower()[0]].push_back(child->GetName());
        break;
      }
    }
  };
  walk(top);
  return found;
}

class DataWindowLanguages : public GuiTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (*GetParam().first) language_.emplace(GetParam().first, GetParam().second);
    ASSERT_NE(Start(), nullptr);
    window_ = DataWindow::Open(frame_, frame_->GetRunner());
  }
  void TearDown() override {
    GuiTest::TearDown();
    language_.reset();
  }
  std::optional<DesktopLanguage> language_;
  DataWindow* window_ = nullptr;
};

TEST_P(DataWindowLanguages, NoTwoControlsShareAMnemonic) {
  ConnectWindow connect(frame_, {frame_->GetRunner(), [] { return true; }, {}, Path("dev")});
  for (wxWindow* window : {static_cast<wxWindow*>(window_), static_cast<wxWindow*>(&connect)}) {
    const auto found = Mnemonics(window);
    EXPECT_GT(found.size(), 4u) << window->GetName();
    for (const auto& [key, controls] : found)
      EXPECT_EQ(controls.size(), 1u) << window->GetName() << ": Alt+" << wxString(key) << " serves " << controls.front()
                                     << " and " << controls.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DataWindowLanguages,
                         ::testing::Values(std::make_pair("", ""), std::make_pair("de", "de_DE.UTF-8"),
                                           std::make_pair("fr", "fr_FR.UTF-8"), std::make_pair("es", "es_ES.UTF-8"),
                                           std::make_pair("cs", "cs_CZ.UTF-8")));

// A read without a configuration points to where one is made, and speaks
// of no earlier read when there was none.
TEST_F(DataWindowSim, AReadWithoutAConfigurationPointsToConnectPhone) {
  setenv("PHONESIM_ERROR", "Warning: No configuration file found!\nError opening device, it doesn't exist.", 1);
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(Read()), ExpectMessageStarting("Nothing was read from the phone", &said));
  unsetenv("PHONESIM_ERROR");
  EXPECT_TRUE(said.Contains(wxString::FromUTF8("Phone > Connect phone\u2026"))) << said;
  EXPECT_FALSE(said.Contains("the last read")) << said;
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
    // The tool adds to a backup file that exists.
    std::remove(Path("check.smsbackup").c_str());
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
  const TableShown messages = Shown(window);
  ASSERT_EQ(messages.rows.size(), 6u) << "the two parts show as one message";
  std::set<int> folders;
  for (const std::string& folder : messages.Column("Folder")) {
    folders.insert(std::stoi(folder));
    // Folder names come from the tool's own listing.
    EXPECT_NE(folder.find(' '), std::string::npos) << folder;
  }
  EXPECT_EQ(folders, (std::set<int>{1, 3, 4, 5}));
  const auto texts = messages.Column("Text");
  EXPECT_EQ(std::multiset<std::string>(texts.begin(), texts.end()),
            (std::multiset<std::string>{"Meeting moved to 3 pm. See you there!", "Žluťoučký kůň úpěl ďábelské ódy",
                                        "Привет, как дела? 😀", kLong, "On my way, \"quoted\", commas",
                                        OneLine("Two\nlines")}));

  // Contacts on the phone and the SIM, calendar and to-do entries: each
  // table as the program makes it of the tool's own reading of the phone.
  const auto tool = ToolData();
  EXPECT_TRUE(std::any_of(tool.contacts.begin(), tool.contacts.end(),
                          [](const auto& c) { return c.memory == phonedata::ContactMemory::kSim; }));
  EXPECT_FALSE(tool.calendar.empty());
  EXPECT_FALSE(tool.todos.empty());
  window->ShowKind(DataWindow::kCalendar);
  ExpectShows(Shown(window), phonedata::CalendarTable(tool.calendar));
  window->ShowKind(DataWindow::kTodo);
  ExpectShows(Shown(window), phonedata::TodoTable(tool.todos));
  window->ShowKind(DataWindow::kContacts);
  ExpectShows(Shown(window), phonedata::ContactsTable(tool.contacts));

  // The search finds a Cyrillic name typed in other case.
  Search(window, wxString::FromUTF8("ИВАНОВА"));
  const auto names = Column(window, "Name");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "Мария Иванова");
  Search(window, "");
  // A contact with several numbers shows each with its kind.
  const auto& contacts = tool.contacts;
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
  const TableShown shown = Shown(window);
  ASSERT_EQ(records.size(), shown.rows.size() + 1);
  ASSERT_EQ(records[0].size(), shown.titles.size());
  for (std::size_t c = 0; c < shown.titles.size(); ++c) EXPECT_EQ(records[0][c], shown.titles[c]);
  for (std::size_t place = 0; place < shown.rows.size(); ++place)
    for (std::size_t c = 0; c < shown.titles.size(); ++c) {
      // A number's plus would make a spreadsheet read a formula: a quote goes first.
      const std::string& cell = shown.rows[place][c];
      EXPECT_EQ(OneLine(records[shown.items[place] + 1][c]), (cell[0] == '+' ? "'" : "") + cell);
    }
  std::set<std::string> texts;
  for (std::size_t r = 1; r < records.size(); ++r) texts.insert(records[r][4]);
  EXPECT_TRUE(texts.count("On my way, \"quoted\", commas"));
  EXPECT_TRUE(texts.count("Two\nlines"));

  // The selected rows alone, as plain text: one block a message.
  window->SelectItems({0, 5});
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(true)), ExpectFile(wxString::FromUTF8(Path("two.txt"))));
  const std::string text = ReadBytes(Path("two.txt"));
  // Each message's whole text, as the export of all wrote it.
  const auto whole = [&records](std::size_t item) { return records[item + 1][4]; };
  EXPECT_NE(text.find(whole(0)), std::string::npos);
  EXPECT_NE(text.find(whole(5)), std::string::npos);
  EXPECT_EQ(text.find(whole(1)), std::string::npos);
}

// The unfolded content lines of an iCalendar or vCard file, and whether
// every line is ended by CR LF, at most 75 octets and not blank.
std::vector<std::string> ContentLines(const std::string& text, bool& wellFormed) {
  std::vector<std::string> lines;
  wellFormed = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size(), wellFormed = false;
    const std::string line = text.substr(at, end - at);
    if (line.empty() || line.size() > 75 || line.find('\n') != std::string::npos) wellFormed = false;
    if (!line.empty() && line[0] == ' ' && !lines.empty())
      lines.back() += line.substr(1);
    else
      lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

TEST_F(DataWindowReal, VCardAndICalendarExportsAreTheProgramsOwnAndReadBackEverywhere) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  // What the window read: the tool's own reading of the phone, as its
  // tables show.
  const auto data = ToolData();

  window->ShowKind(DataWindow::kContacts);
  ExpectShows(Shown(window), phonedata::ContactsTable(data.contacts));
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("all.vcf"))));
  window->SelectItems({1});
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(true)), ExpectFile(wxString::FromUTF8(Path("one.vcf"))));
  window->ShowKind(DataWindow::kCalendar);
  ExpectShows(Shown(window), phonedata::CalendarTable(data.calendar));
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("calendar.ics"))));
  window->SelectItems({0, 2});
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(true)), ExpectFile(wxString::FromUTF8(Path("two.ics"))));
  window->ShowKind(DataWindow::kTodo);
  ExpectShows(Shown(window), phonedata::TodoTable(data.todos));
  wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("todo.ics"))));

  // Well-formed lines, no quoted-printable, no blank runs around a selection.
  for (const char* file : {"all.vcf", "one.vcf", "calendar.ics", "two.ics", "todo.ics"}) {
    bool wellFormed = false;
    const std::string bytes = ReadBytes(Path(file));
    ContentLines(bytes, wellFormed);
    EXPECT_TRUE(wellFormed) << file << ":\n" << bytes;
    EXPECT_EQ(bytes.find("QUOTED-PRINTABLE"), std::string::npos) << file;
  }

  // libical reads the calendar back with every text byte for byte, a UID each.
  icalcomponent* calendar = icalparser_parse_string(ReadBytes(Path("calendar.ics")).c_str());
  ASSERT_NE(calendar, nullptr);
  std::set<std::string> uids;
  std::size_t i = 0;
  for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++i) {
    ASSERT_LT(i, data.calendar.size());
    EXPECT_EQ(std::string(icalcomponent_get_summary(e)), data.calendar[i].text);
    uids.insert(icalcomponent_get_uid(e));
    EXPECT_EQ(icalcomponent_count_properties(e, ICAL_STATUS_PROPERTY), 0);
  }
  EXPECT_EQ(i, data.calendar.size());
  EXPECT_EQ(uids.size(), data.calendar.size());
  EXPECT_EQ(icalcomponent_count_components(calendar, ICAL_VTODO_COMPONENT), 0);
  icalcomponent_free(calendar);
  icalcomponent* two = icalparser_parse_string(ReadBytes(Path("two.ics")).c_str());
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(icalcomponent_count_components(two, ICAL_VEVENT_COMPONENT), 2);
  icalcomponent_free(two);

  // The vCard: one TEL a number, of its kind.
  bool wellFormed = false;
  std::vector<std::size_t> tels;
  for (const std::string& line : ContentLines(ReadBytes(Path("all.vcf")), wellFormed)) {
    if (line == "BEGIN:VCARD") tels.push_back(0);
    if (line.rfind("TEL;TYPE=", 0) == 0) ++tels.back();
  }
  ASSERT_EQ(tels.size(), data.contacts.size());
  for (std::size_t c = 0; c < tels.size(); ++c) EXPECT_EQ(tels[c], data.contacts[c].numbers.size()) << c;
  EXPECT_NE(ReadBytes(Path("all.vcf")).find("\r\nTEL;TYPE=CELL:+420777000111\r\n"), std::string::npos);

  // And the tool takes them back with the same texts (into plain names:
  // the tool takes an extension anywhere in the path).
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
  for (std::size_t c = 0; c < all.contacts.size(); ++c) {
    EXPECT_EQ(all.contacts[c].DisplayName(), data.contacts[c].DisplayName());
    ASSERT_EQ(all.contacts[c].numbers.size(), data.contacts[c].numbers.size());
    for (std::size_t n = 0; n < all.contacts[c].numbers.size(); ++n)
      EXPECT_EQ(all.contacts[c].numbers[n].number, data.contacts[c].numbers[n].number);
  }
  const auto one = back("one.vcf");
  ASSERT_EQ(one.contacts.size(), 1u);
  EXPECT_EQ(one.contacts[0].DisplayName(), data.contacts[1].DisplayName());
  const auto events = back("calendar.ics");
  EXPECT_TRUE(events.todos.empty());
  ASSERT_EQ(events.calendar.size(), data.calendar.size());
  for (std::size_t e = 0; e < events.calendar.size(); ++e) {
    EXPECT_EQ(events.calendar[e].text, data.calendar[e].text);
    EXPECT_EQ(events.calendar[e].start.utcSeconds, data.calendar[e].start.utcSeconds);
  }
  const auto todo = back("todo.ics");
  EXPECT_TRUE(todo.calendar.empty());
  ASSERT_EQ(todo.todos.size(), data.todos.size());
  for (std::size_t t = 0; t < todo.todos.size(); ++t) EXPECT_EQ(todo.todos[t].text, data.todos[t].text);
}

// The machine's zone for one case, put back afterwards.
class ZoneFor {
 public:
  explicit ZoneFor(const char* zone) {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    saved_ = tz ? tz : "";
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneFor() {
    had_ ? setenv("TZ", saved_.c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string saved_;
};

TEST_F(DataWindowReal, CalendarTimesShowAsThePhoneHoldsThemInEveryZoneAndMessagesConvert) {
  WriteBytes(Path("times.ics"),
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
             "BEGIN:VEVENT\r\nCATEGORIES:MEETING\r\nSUMMARY:Porada\r\nDTSTART:20260301T080000\r\n"
             "DTEND:20260301T090000\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nCATEGORIES:MEMO\r\nSUMMARY:Celý den\r\nDTSTART;VALUE=DATE:20260301\r\nEND:VEVENT\r\n"
             "END:VCALENDAR\r\n");
  int status = -1;
  Tool("addnew " + Path("times.ics") + " -yes", &status);
  ASSERT_EQ(status, 0);
  Save("Ahoj", "-sender +420123456789 -read -folder 1");
  ASSERT_NE(Start(), nullptr);
  DataWindow* window = OpenFromMenu(frame_);
  ASSERT_NE(window, nullptr);
  std::set<std::string> messageTimes;
  for (const char* zone : {"Europe/Prague", "America/New_York"}) {
    SCOPED_TRACE(zone);
    const ZoneFor inZone(zone);
    ASSERT_TRUE(window->ReadPhone());
    window->ShowKind(DataWindow::kCalendar);
    EXPECT_EQ(Column(window, "Start"), (std::vector<std::string>{"2026-03-01 08:00", "2026-03-01 00:00"}));
    EXPECT_EQ(Column(window, "End"), (std::vector<std::string>{"2026-03-01 09:00", ""}));
    wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("times.csv"))));
    const auto csv = phonedata::ReadCsv(ReadBytes(Path("times.csv")));
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[1][1], "2026-03-01 08:00");
    EXPECT_EQ(csv[2][1], "2026-03-01 00:00");
    wxTEST_DIALOG(EXPECT_TRUE(window->Export(false)), ExpectFile(wxString::FromUTF8(Path("times-out.ics"))));
    const std::string ics = ReadBytes(Path("times-out.ics"));
    EXPECT_NE(ics.find("\r\nDTSTART:20260301T080000\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("\r\nDTSTART;VALUE=DATE:20260301\r\n"), std::string::npos) << ics;

    // A message's time is UTC in the tool's file and shows in the zone.
    window->ShowKind(DataWindow::kMessages);
    const std::vector<Message> stored = ToolMessages();
    ASSERT_EQ(stored.size(), 1u);
    const std::time_t when = static_cast<std::time_t>(stored[0].date.utcSeconds);
    std::tm local{};
    char expected[32];
    ASSERT_TRUE(localtime_r(&when, &local));
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", &local);
    EXPECT_EQ(Column(window, "Date"), (std::vector<std::string>{expected}));
    messageTimes.insert(expected);
  }
  EXPECT_EQ(messageTimes.size(), 2u) << "Prague and New York see the message at other clock times";
}

TEST_F(DataWindowReal, ImportOfAVCardAddsItsContactsAndDeletesNothing) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const auto before = window->Contacts();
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
  const auto after = window->Contacts();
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
  const TableShown read = Shown(window);
  const auto texts = read.Column("Text");
  std::vector<std::size_t> chosen;
  std::multiset<std::string> kept;
  for (std::size_t place = 0; place < texts.size(); ++place) {
    // The two-part message and the one with a line break go.
    if (texts[place] == kLong || texts[place] == OneLine("Two\nlines"))
      chosen.push_back(read.items[place]);
    else
      kept.insert(texts[place]);
  }
  ASSERT_EQ(chosen.size(), 2u);
  window->SelectItems(chosen);
  wxTEST_DIALOG(EXPECT_TRUE(window->DeleteSelected()), ExpectAsked("Delete 2 messages from the phone?", wxID_YES));
  std::multiset<std::string> onPhone;
  for (const Message& m : ToolMessages()) onPhone.insert(OneLine(m.text));
  const auto left = Column(window, "Text");
  EXPECT_EQ(onPhone, kept);
  EXPECT_EQ(std::multiset<std::string>(left.begin(), left.end()), kept);
}

TEST_F(DataWindowReal, BackUpEverythingOfAPhoneWithoutMessagesSaysSo) {
  int status = -1;
  Tool("addnew " + std::string(PHONEDATA_FIXTURES) + "/seed-sim.vcf -yes -memory SM", &status);
  ASSERT_EQ(status, 0);
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const std::size_t contacts = window->Contacts().size();
  ASSERT_GT(contacts, 0u);
  wxString report;
  wxTEST_DIALOG(EXPECT_TRUE(window->BackUpEverything()), ExpectFile(wxString::FromUTF8(Path("full"))),
                ExpectMessageStarting("Backed up into full.smsbackup and full.backup: ", &report));
  EXPECT_TRUE(report.Contains(": the phone gave no messages, " + wxString::Format("%zu contact", contacts))) << report;
  EXPECT_TRUE(phonedata::ReadSmsBackupFile(Path("full.smsbackup")).empty());
  EXPECT_EQ(phonedata::ReadBackupFile(Path("full.backup")).contacts.size(), contacts);
}

// The phone changed after the read: the message read at a place was
// deleted and a new one took the place. Delete deletes nothing and names
// the message it could not find.
TEST_F(DataWindowReal, DeleteAfterThePhoneChangedDeletesNothingAndSaysWhich) {
  Save("Read before", "-sender +420111 -read -folder 1");
  Save("Stays", "-sender +420222 -read -folder 1");
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const TableShown read = Shown(window);
  ASSERT_EQ(read.rows.size(), 2u);
  int status = -1;
  Tool("deletesms 1 10001", &status);
  ASSERT_EQ(status, 0);
  Save("Arrived later", "-sender +420111 -read -folder 1");
  const auto texts = read.Column("Text");
  const auto first = std::find(texts.begin(), texts.end(), "Read before");
  ASSERT_NE(first, texts.end());
  window->SelectItems({read.items[first - texts.begin()]});
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(window->DeleteSelected()), ExpectAsked("Delete 1 message from the phone?", wxID_YES),
                ExpectMessageStarting("Nothing was deleted:", &said));
  EXPECT_TRUE(said.Contains("+420111")) << said;
  EXPECT_TRUE(said.Contains("\"Read before\"")) << said;
  std::multiset<std::string> onPhone;
  for (const Message& m : ToolMessages()) onPhone.insert(m.text);
  EXPECT_EQ(onPhone, (std::multiset<std::string>{"Arrived later", "Stays"}));
}

// A received text shaped like the tool's listing neither stops Delete nor
// moves what it deletes.
TEST_F(DataWindowReal, ATextImitatingTheListingLeavesDeleteWorking) {
  const std::string fake = "Hi\nLocation 10009, folder \"Inbox\", SIM memory, Inbox folder\nRemote number : \"+111\"";
  const std::string whole =
      "Hi\n\nLocation 10002, folder \"Inbox\", SIM memory, Inbox folder\nSMS message\n"
      "Remote number        : \"+420222\"\nStatus               : Read\n\nGo";
  Save(fake, "-sender +420111 -read -folder 1");
  Save(whole, "-sender +420333 -read -folder 1");
  Save("Go", "-sender +420222 -read -folder 1");
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  const TableShown read = Shown(window);
  ASSERT_EQ(read.rows.size(), 3u);
  const auto texts = read.Column("Text");
  std::vector<std::size_t> chosen;
  for (std::size_t place = 0; place < texts.size(); ++place)
    if (texts[place] == OneLine(fake) || texts[place] == "Go") chosen.push_back(read.items[place]);
  ASSERT_EQ(chosen.size(), 2u);
  window->SelectItems(chosen);
  wxTEST_DIALOG(EXPECT_TRUE(window->DeleteSelected()), ExpectAsked("Delete 2 messages from the phone?", wxID_YES));
  const std::vector<Message> left = ToolMessages();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, whole);
}

// Import answers the tool's questions itself: yes to adding, no to the
// clock (a recording shim before the real tool keeps what it was told),
// and its box names what the phone does not take.
TEST_F(DataWindowReal, ImportAnswersTheToolAndNamesWhatStaysBehind) {
  std::string real;
  if (FILE* found = popen("command -v gammu", "r")) {
    char line[4096] = {};
    if (std::fgets(line, sizeof line, found)) real = line;
    pclose(found);
  }
  ASSERT_FALSE(real.empty());
  const std::string shim = Path("shim"), log = Path("answers.log");
  ASSERT_EQ(std::system(("mkdir -p '" + shim + "'").c_str()), 0);
  WriteBytes(shim + "/gammu", "#!/bin/sh\nf=\"" + shim + "/in.$$\"\nmkfifo \"$f\"\nexec 3<&0\ntee -a '" + log +
                                  "' <&3 > \"$f\" &\nt=$!\n'" + real.substr(0, real.find('\n')) +
                                  "' \"$@\" < \"$f\"\ns=$?\nkill $t 2>/dev/null\nrm -f \"$f\"\nexit $s\n");
  ASSERT_EQ(chmod((shim + "/gammu").c_str(), 0755), 0);
  setenv("PATH", (shim + ":" + std::getenv("PATH")).c_str(), 1);
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  WriteBytes(
      Path("card.vcf"),
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jana Nova\r\nN:Nova;Jana;;;\r\nTEL;TYPE=CELL:+420601111111\r\n"
      "item1.TEL:+420602222222\r\nitem1.X-ABLabel:Work mobile\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
      "END:VCARD\r\n");
  WriteBytes(
      Path("week.ics"),
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T090000Z\r\n"
      "DTSTART:20260302T080000Z\r\nSUMMARY:Standup\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\nBEGIN:VALARM\r\n"
      "ACTION:DISPLAY\r\nDESCRIPTION:R\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  wxString card, calendar;
  wxTEST_DIALOG(EXPECT_TRUE(window->Import()), ExpectFile(wxString::FromUTF8(Path("card.vcf"))),
                ExpectAsked("From card.vcf, ", wxID_YES, &card));
  for (const char* named : {"Jana Nova: ", "+420602222222 (item1.TEL)", "(PHOTO)"})
    EXPECT_TRUE(card.Contains(named)) << named << " in " << card;
  wxTEST_DIALOG(EXPECT_TRUE(window->Import()), ExpectFile(wxString::FromUTF8(Path("week.ics"))),
                ExpectAsked("From week.ics, ", wxID_YES, &calendar));
  EXPECT_TRUE(calendar.Contains("Standup: the repetition (RRULE); the alarm (VALARM)")) << calendar;

  ASSERT_EQ(window->Contacts().size(), 1u);
  EXPECT_EQ(window->Contacts()[0].numbers.size(), 1u);
  ASSERT_EQ(Held(window, DataWindow::kCalendar), 1u);
  // One contact: yes to adding it (the phone's, no clock question before);
  // the calendar: no to the clock, yes to the events (no to-do in the file).
  EXPECT_EQ(ReadBytes(log), "yes\nno\nno\nyes\n");
}

// A restore the tool ends half-way ("Empty entry." on the dummy phone's
// SIM) says so with the tool's words and what it never came to.
TEST_F(DataWindowReal, ARestoreThatStopsHalfWayIsReportedInTheToolsWords) {
  Seed();
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  wxTEST_DIALOG(ASSERT_TRUE(window->BackUpEverything()), ExpectFile(wxString::FromUTF8(Path("full"))),
                ExpectMessageStarting("Backed up into full.smsbackup and full.backup: "));
  wxString said;
  wxTEST_DIALOG(EXPECT_FALSE(window->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("full.backup"))),
                ExpectAsked("full.backup holds ", wxID_YES), ExpectQuestion("yes"), ExpectQuestion("yes"),
                ExpectMessageStarting("The tool stopped restoring full.backup:", &said));
  EXPECT_TRUE(said.Contains("\nEmpty entry.\n")) << said;
  EXPECT_TRUE(said.Contains("Not restored: the calendar, the to-do list.")) << said;
  EXPECT_TRUE(In<wxStaticText>(window, "DataInfo")->GetLabel().StartsWith("The tool stopped restoring"))
      << In<wxStaticText>(window, "DataInfo")->GetLabel();
}

// Restoring an SMS backup onto a phone that holds some of its messages:
// "Skip those" restores only the others, and again nothing. (The tool asks
// about binary messages first whatever the file holds.)
TEST_F(DataWindowReal, RestoringTheSameMessagesTwiceWithSkipDoublesNothing) {
  Save("One", "-sender +420111 -read -folder 1");
  Save("Two", "-sender +420222 -read -folder 1");
  Save(kLong, "-sender +420123456789 -read -folder 3 -len 400");
  DataWindow* window = OpenAndRead();
  ASSERT_NE(window, nullptr);
  wxTEST_DIALOG(ASSERT_TRUE(window->BackUpEverything()), ExpectFile(wxString::FromUTF8(Path("full"))),
                ExpectMessageStarting("Backed up into full.smsbackup and full.backup: 3 messages"));
  int status = -1;
  Tool("deletesms 1 10002", &status);  // "Two" goes
  ASSERT_EQ(status, 0);
  ASSERT_EQ(ToolMessages().size(), 2u);
  wxString asked;
  wxTEST_DIALOG(EXPECT_TRUE(window->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("full.smsbackup"))),
                ExpectAsked("full.smsbackup holds 3 messages.", wxID_YES, &asked), ExpectQuestion("yes"),
                ExpectQuestion("yes"));
  EXPECT_TRUE(asked.Contains("2 of them are on the phone already")) << asked;
  std::multiset<std::string> onPhone;
  for (const Message& m : ToolMessages()) onPhone.insert(m.text);
  EXPECT_EQ(onPhone, (std::multiset<std::string>{"One", "Two", kLong}));
  // Again: every message is there, nothing runs.
  wxTEST_DIALOG(EXPECT_TRUE(window->RestoreBackup()), ExpectFile(wxString::FromUTF8(Path("full.smsbackup"))),
                ExpectAsked("full.smsbackup holds 3 messages.", wxID_YES));
  EXPECT_EQ(ToolMessages().size(), 3u);
  EXPECT_TRUE(In<wxStaticText>(window, "DataInfo")->GetLabel().StartsWith("Nothing to restore"));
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
  for (const std::string& folder : Column(window, "Ordner"))
    EXPECT_NE(folder.find(' '), std::string::npos) << folder << ": the folders were read";
  const wxString info = In<wxStaticText>(window, "DataInfo")->GetLabel();
  EXPECT_TRUE(info.StartsWith("Um ")) << info;
  EXPECT_TRUE(info.Contains(": 2 Nachrichten, ")) << info;
}

}  // namespace
}  // namespace quorvel::test
