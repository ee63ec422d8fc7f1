// The Messages window on real widgets, over an SQLite database that the real
// gammu-smsd fills from the real tool's dummy phone; and the main window's
// buttons borrowing that phone from the daemon.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include "common/pg_server.h"
#include "common/smsd_seed.h"
#include "gui/fixture.h"
#include "messages/messages_window.h"
#include "messages/new_message.h"
#include "phonedata/data_window.h"

namespace quorvel::test {
namespace {

// Concatenates piece times times; zero gives an empty string. The tests use it for long texts:
// "Žluťoučký kůň " is 14 characters, so eight copies make 112, which matches the -len 112 passed
// to Seed for that text.
std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Whether a process of that number runs (a zombie nobody waited for does not).
bool Runs(pid_t pid) {
  // A process that has ended and been reaped has no /proc entry, so no line can be read and the
  // answer is false.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all;
  if (!std::getline(stat, all)) return false;
  // The command name sits in parentheses and may itself hold spaces or ')', so the last ')' is
  // used. The state letter follows it after one space: in "1234 (gammu-smsd) S ..." it is at close
  // + 2. 'Z' marks a zombie, which counts as not running.
  const auto close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

// Finds a button by name inside the given window, such as an open dialog. It requires the button
// to exist and be enabled, then hands a wxEVT_BUTTON event straight to the button's handler, as a
// click would. A failed ASSERT returns only from this helper, so callers go on unless they check
// for failures themselves.
void PressIn(wxWindow* window, const wxString& name) {
  auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByName(name, window));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->IsEnabled()) << name;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Runs the Messages window over the real tool's dummy phone. SetUp points XDG_DATA_HOME at the
// test's own "data" folder, so the window keeps its database there (the foreign-database test puts
// its file under data/quorvel). TearDown asks any open window to stop receiving and then restores
// the variable. window_ is set only by OpenFromMenu.
class MessagesTest : public RealToolTest {
 protected:
  void SetUp() override {
    RealToolTest::SetUp();
    // If the base set-up already failed fatally, the environment is left untouched.
    if (HasFatalFailure()) return;
    const char* data = std::getenv("XDG_DATA_HOME");
    // nullopt records that the variable was unset, so TearDown unsets it instead of setting an
    // empty value.
    savedData_ = data ? std::optional<std::string>(data) : std::nullopt;
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    ASSERT_NE(Start(), nullptr);
  }
  void TearDown() override {
    // window_ is null when no window was opened or after a test destroyed it, so only a live
    // window is asked to stop.
    if (window_) window_->StopReceiving();
    RealToolTest::TearDown();
    if (savedData_)
      setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  // As a user opens it: the Phone menu's item.
  MessagesWindow* OpenFromMenu() {
    // Finds the item under "Phone" by its label, which ends in the single ellipsis character
    // U+2026, and sends the menu event to the frame the way a click would.
    wxMenuBar* bar = frame_->GetMenuBar();
    const int id = bar->FindMenuItem("Phone", wxString::FromUTF8("Messages\u2026"));
    // EXPECT rather than ASSERT, so the method still returns and callers test the returned pointer
    // instead.
    EXPECT_NE(id, wxNOT_FOUND);
    wxCommandEvent pick(wxEVT_MENU, id);
    frame_->GetEventHandler()->ProcessEvent(pick);
    // The window is looked up by its name among the frame's descendants; null means the menu did
    // not open it.
    window_ = dynamic_cast<MessagesWindow*>(wxWindow::FindWindowByName("Messages", frame_));
    if (window_) {
      // The daemon gets the fixture's QuickDaemonLines, and notices stay off the desktop; the
      // tests read them through Notified() instead.
      window_->SetDaemonLines(QuickDaemonLines());
      window_->NoticesOnDesktop(false);
    }
    return window_;
  }

  // SeedReceived returns an empty string on success, otherwise the text of the failure, which the
  // assertion then prints. options go to it as extra arguments, for example " -unicode -len 112".
  void Seed(const std::string& number, const std::string& text, const std::string& options = {}) {
    ASSERT_EQ(SeedReceived(getenv("HOME") + std::string("/.gammurc"), phone_, number, text, options), "");
  }

  // The rows of a list as shown, one column.
  std::vector<std::string> Column(const char* list, int column) {
    auto* control = Find<wxListCtrl>(list);
    std::vector<std::string> cells;
    for (long row = 0; row < control->GetItemCount(); ++row)
      cells.push_back(control->GetItemText(row, column).utf8_string());
    return cells;
  }

  MessagesWindow* window_ = nullptr;
  std::optional<std::string> savedData_;
};

TEST_F(MessagesTest, ShowsWholeConversationsRepliesQueuedThenSentAndSearchNarrows) {
  const std::string longText = Repeat("Žluťoučký kůň ", 8);  // two Unicode parts
  Seed("+420111", "hello there");
  Seed("+420222", longText, " -unicode -len 112");
  ASSERT_NE(OpenFromMenu(), nullptr);
  // Starts the daemon on the dummy phone; the seeded messages reach the database only through it.
  Press("KeepReceivingButton");
  ASSERT_TRUE(window_->Daemon() && window_->Daemon()->Running()) << window_->Problem();
  EXPECT_EQ(window_->Problem(), "");
  // Waits up to 30000 for both conversations to show. The counts label must start with "Received:
  // 2,", so the two-part message counts as one.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto texts = Column("ConversationList", 1);
        return texts.size() == 2 && std::find(texts.begin(), texts.end(), "hello there") != texts.end() &&
               Find<wxStaticText>("CountsText")->GetLabel().StartsWith("Received: 2,");
      },
      30000));
  const auto numbers = Column("ConversationList", 0);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()), (std::set<std::string>{"+420111", "+420222"}));

  // Chosen in the list as a user does: its messages, the long one whole.
  auto* list = Find<wxListCtrl>("ConversationList");
  // The list order is not fixed by the test, so the row is found by its number in the shown order.
  const long row = std::find(numbers.begin(), numbers.end(), "+420222") - numbers.begin();
  list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // The window is expected to follow the selection change; the wait gives it time to show that
  // conversation.
  ASSERT_TRUE(WaitUntil([&] { return window_->ShownNumber() == "+420222"; }, 2000));
  ASSERT_TRUE(WaitUntil([&] { return Column("MessageList", 3) == std::vector<std::string>{longText}; }, 30000))
      << "the two parts did not show as one message";
  // Column 2 holds each message's state and column 3 its text.
  EXPECT_EQ(Column("MessageList", 2), std::vector<std::string>{"received"});
  // Nobody saw them arrive: each earned a notice, with who sent it.
  std::set<std::string> noticed;
  for (const MessagesWindow::Notice& n : window_->Notified()) noticed.insert(n.number);
  EXPECT_EQ(noticed, (std::set<std::string>{"+420111", "+420222"}));

  // The reply: queued at once, then sent by the daemon, one message shown.
  const std::string reply = Repeat("Ж", 300);
  Type("ReplyField", wxString::FromUTF8(reply));
  Press("SendButton");
  EXPECT_EQ(window_->Problem(), "");
  // The reply field empties as soon as the message is queued.
  EXPECT_TRUE(Find<wxTextCtrl>("ReplyField")->IsEmpty());
  auto texts = Column("MessageList", 3);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], reply);
  // The daemon may pick the message up at once, so both early states are accepted.
  const std::string queued = Column("MessageList", 2)[1];
  EXPECT_TRUE(queued == "queued" || queued == "sending") << queued;
  // Up to 40000 for the daemon to send the message. The row must stay a single one and end as
  // "sent".
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto states = Column("MessageList", 2);
        return states.size() == 2 && states[1] == "sent";
      },
      40000))
      << Column("MessageList", 2).back();
  EXPECT_EQ(Column("MessageList", 3).back(), reply);

  // Search over everything, narrowing as typed, whatever the case.
  const auto search = [this](const wxString& words) { Find<wxTextCtrl>("SearchField")->SetValue(words); };
  // The uppercase "ŽLUŤ" must find the lowercase text, so matching ignores case beyond ASCII.
  search(wxString::FromUTF8("ŽLUŤ"));
  EXPECT_EQ(Column("MessageList", 3), std::vector<std::string>{longText});
  search("hello");
  // Search results span all conversations; column 0 names the number each result belongs to.
  EXPECT_EQ(Column("MessageList", 0), std::vector<std::string>{"+420111"});
  search("nothing like it");
  EXPECT_TRUE(Column("MessageList", 3).empty());

  // A new message to two numbers: two conversations more.
  search("");
  // The numbers are separated by a comma and a blank; each one becomes its own conversation.
  ASSERT_TRUE(window_->SendNew("+420333, +420444", "to both")) << window_->Problem();
  const auto all = Column("ConversationList", 0);
  // The two counts are summed so that together the new numbers appear twice in the list.
  EXPECT_EQ(std::count(all.begin(), all.end(), "+420333") + std::count(all.begin(), all.end(), "+420444"), 2);

  Press("ShowLogButton");
  const wxString log = Find<wxTextCtrl>("LogText")->GetValue();
  EXPECT_TRUE(log.Contains("Starting phone communication")) << log;
  EXPECT_FALSE(log.Contains("DBI error -6"));
  Press("StopReceivingButton");
  // StopReceivingButton ends the daemon process, and the phone label reports it.
  EXPECT_FALSE(window_->Daemon()->Running());
  EXPECT_TRUE(Find<wxStaticText>("PhoneStateText")->GetLabel().Contains("not receiving"));
}

// The main window's buttons borrow the phone from the daemon: the tool
// answers as ever, and the daemon receives again afterwards. The windows
// stay live while the daemon starts and while it lets the phone go: their
// timers tick.
TEST_F(MessagesTest, PageButtonBorrowsThePhoneAndTheDaemonReceivesAfter) {
  ASSERT_NE(OpenFromMenu(), nullptr);
  // The timer fires only while the event loop runs. If ticks is still zero after a blocking call,
  // the window stood still during it.
  int ticks = 0;
  wxTimer ticker;
  ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
  ticker.Start(10);
  // The database is opened before ticks is reset, so the count that follows measures only the
  // daemon's start.
  ASSERT_TRUE(window_->OpenDatabase()) << window_->Problem();
  ticks = 0;
  ASSERT_TRUE(window_->KeepReceiving()) << window_->Problem();
  ASSERT_TRUE(window_->HoldsPhone()) << window_->Problem();
  EXPECT_GT(ticks, 0) << "the window stood still while the daemon started";
  // The tool's identify command runs while the daemon holds the phone. The pane must show the
  // tool's usual answer, and the status must show the command with no "Borrowing" left over.
  Press("button");  // the Main page's "Identify"
  EXPECT_TRUE(Pane().Contains("999999999999999")) << Pane();
  EXPECT_TRUE(Status().Contains("identify")) << Status();
  EXPECT_FALSE(Status().Contains("Borrowing"));
  // The daemon must hold the phone again once the command is done.
  EXPECT_TRUE(window_->HoldsPhone()) << "the daemon did not take the phone back";
  // A message seeded after the borrowing that shows up in the list proves the daemon receives
  // again.
  Seed("+420555", "after the borrowing");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto texts = Column("ConversationList", 1);
        return std::find(texts.begin(), texts.end(), "after the borrowing") != texts.end();
      },
      30000));
  ticks = 0;
  // LetGo returns true once the daemon has released the phone; ticks checks that the loop ran
  // meanwhile.
  EXPECT_TRUE(window_->LetGo());
  EXPECT_GT(ticks, 0) << "the window stood still while the daemon let the phone go";
  // Hands the phone back to the daemon after the check.
  window_->TakeBack();
}

TEST_F(MessagesTest, ForeignDatabaseIsRefusedAndLeftAsItIs) {
  // Creates the folders the window looks in. mkdir's result is ignored, since a folder that
  // already exists is fine.
  mkdir(Path("data").c_str(), 0700);
  mkdir(Path("data/quorvel").c_str(), 0700);
  const std::string path = Path("data/quorvel/messages.db");
  // The sqlite3 command-line tool creates a database with only an unrelated table; the single
  // quotes keep the path as one shell word.
  ASSERT_EQ(std::system(("sqlite3 '" + path + "' 'CREATE TABLE notes (x TEXT)'").c_str()), 0);
  // The bytes read here are compared at the end to show that the file was not changed.
  const std::string before = ReadBytes(path);
  ASSERT_NE(OpenFromMenu(), nullptr);
  // Opening the window alone already tries the database and refuses it.
  EXPECT_TRUE(window_->Problem().Contains("is not a database of the SMS daemon")) << window_->Problem();
  Press("KeepReceivingButton");
  // Starting the daemon is refused with the same message, and no daemon runs.
  EXPECT_TRUE(window_->Problem().Contains("is not a database of the SMS daemon")) << window_->Problem();
  EXPECT_FALSE(window_->Daemon() && window_->Daemon()->Running());
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(MessagesTest, DaemonThatWillNotStartIsToldWithItsLastWords) {
  ASSERT_NE(OpenFromMenu(), nullptr);
  // A setting the daemon does not know how to use.
  window_->SetDaemonLines({"CommTimeout = 1", "service = nosuchservice"});
  // KeepReceiving returns false when the daemon fails; Problem then holds a heading followed by
  // the daemon's own output.
  EXPECT_FALSE(window_->KeepReceiving());
  EXPECT_TRUE(window_->Problem().StartsWith("The SMS daemon did not start. Its last words:\n")) << window_->Problem();
  EXPECT_GT(window_->Problem().Freq('\n'), 0u);
}

// Notices: every new received message, but not those of the conversation
// on view while the window is in front.
TEST_F(MessagesTest, NoticeForEachNewMessageButTheOneInFront) {
  // The first text is longer than a notice shows, so its body must come out shortened.
  Seed("+420111", "first words of a rather long message that goes on and on beyond what a notice shows");
  Seed("+420222", "short");
  ASSERT_NE(OpenFromMenu(), nullptr);
  Press("KeepReceivingButton");
  // Waits until the store counts both received messages before asking it for notices.
  ASSERT_TRUE(WaitUntil([&] { return window_->Store() && window_->Store()->Totals().received == 2; }, 30000));
  const smsd::MessageStore& store = *window_->Store();
  const auto numbers = [](const std::vector<MessagesWindow::Notice>& notices) {
    std::vector<std::string> list;
    for (const auto& n : notices) list.push_back(n.number);
    return list;
  };
  // NoticesFor takes the store, the received id after which messages count as new, whether the
  // window is in front, and the number on view. From id 0, with the window behind, both messages
  // earn a notice.
  EXPECT_EQ(numbers(MessagesWindow::NoticesFor(store, 0, false, "+420111")),
            (std::vector<std::string>{"+420111", "+420222"}));
  // In front with +420111 on view, only the other number's message is noticed.
  EXPECT_EQ(numbers(MessagesWindow::NoticesFor(store, 0, true, "+420111")), std::vector<std::string>{"+420222"});
  // From the last received id, nothing counts as new.
  EXPECT_TRUE(MessagesWindow::NoticesFor(store, store.LastReceivedId(), false, "").empty());
  const auto notices = MessagesWindow::NoticesFor(store, 0, false, "");
  // Notices come in the order the messages were received; the title names the sender.
  EXPECT_EQ(notices[0].title, "Message from +420111");
  EXPECT_TRUE(notices[0].body.StartsWith("first words"));
  // The long text is cut to fewer than 62 characters; the short one stays whole.
  EXPECT_LT(notices[0].body.length(), 62u);
  EXPECT_EQ(notices[1].body, "short");
}

// Numbers picked from the contacts Phone data read, with one typed: the
// picker narrows as the user types and keeps what was chosen meanwhile.
TEST_F(MessagesTest, NewMessageGoesToContactsPickedAndNumbersTyped) {
  // Three vCard 2.1 entries with CRLF line ends; Jan has two numbers, so the picker has four
  // entries.
  std::ofstream(Path("people.vcf"), std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Novak;Jan\r\nTEL;CELL:+420601111111\r\nTEL;WORK:+420602222222\r\n"
         "END:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Svobodova;Eva\r\nTEL;CELL:+420603333333\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Dvorak;Petr\r\nTEL;CELL:+420604444444\r\nEND:VCARD\r\n";
  int status = -1;
  // The real tool stores the cards in the dummy phone; exit status 0 means that worked.
  const std::string added = Tool("addnew " + Path("people.vcf") + " -yes", &status);
  ASSERT_EQ(status, 0) << added;
  ASSERT_NE(OpenFromMenu(), nullptr);
  // The database must be open before a new message can be started.
  Press("OpenDatabaseButton");
  ASSERT_EQ(window_->Problem(), "");

  // Before Phone data has read the phone there is nothing to pick from.
  wxTEST_DIALOG(Press("NewMessageButton"), ExpectDialog<NewMessageBox>([](NewMessageBox* box) {
                  EXPECT_FALSE(wxWindow::FindWindowByName("PickContactsButton", box)->IsEnabled());
                  return wxID_CANCEL;
                }));

  wxMenuBar* bar = frame_->GetMenuBar();
  // This item's label uses three dots, while the Messages item uses the single ellipsis character.
  wxCommandEvent pick(wxEVT_MENU, bar->FindMenuItem("Phone", "Phone data..."));
  frame_->GetEventHandler()->ProcessEvent(pick);
  auto* data = dynamic_cast<DataWindow*>(wxWindow::FindWindowByName("PhoneData", frame_));
  ASSERT_NE(data, nullptr);
  // ReadPhone loads the contacts that the picker later offers; three entries were added.
  ASSERT_TRUE(data->ReadPhone());
  ASSERT_EQ(data->Contacts().size(), 3u);

  std::vector<wxString> all, narrowed;
  std::vector<std::string> chosen;
  wxString numbers;
  // The two handlers are used in turn: first the new-message box, then the picker that its
  // PickContactsButton opens while the box is still up.
  wxTEST_DIALOG(
      Press("NewMessageButton"), ExpectDialog<NewMessageBox>([&](NewMessageBox* box) {
        // ChangeValue fills the field without a change event. The typed number comes first in the
        // result.
        dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("NewNumbersField", box))->ChangeValue("+420699999999");
        PressIn(box, "PickContactsButton");
        // Read after the picker closed, so it holds the typed number followed by those chosen.
        numbers = box->Numbers();
        dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("NewTextField", box))->ChangeValue("see you");
        return wxID_OK;
      }),
      ExpectDialog<ContactPicker>([&](ContactPicker* picker) {
        all = picker->Shown();
        // The search ignores case: "NOVAK" leaves Jan's two numbers.
        picker->SetSearch("NOVAK");
        narrowed = picker->Shown();
        picker->Choose(1);  // Jan's work number
        picker->SetSearch("eva");
        picker->Choose(0);
        // Clearing the search must keep the numbers chosen under earlier searches.
        picker->SetSearch("");
        chosen = picker->Chosen();
        return wxID_OK;
      }));
  EXPECT_EQ(all.size(), 4u) << "one entry for each number";
  ASSERT_EQ(narrowed.size(), 2u) << (all.empty() ? wxString() : all[0]);
  EXPECT_TRUE(narrowed[1].Contains("+420602222222")) << narrowed[1];
  EXPECT_EQ(std::set<std::string>(chosen.begin(), chosen.end()),
            (std::set<std::string>{"+420602222222", "+420603333333"}));
  // The typed number comes first, then the picked ones in the order chosen, all joined by ", ".
  EXPECT_EQ(numbers, "+420699999999, +420602222222, +420603333333");
  EXPECT_EQ(window_->Problem(), "");
  ASSERT_NE(window_->Store(), nullptr);
  std::set<std::string> to;
  // OK on the box sends the text, and one conversation is created for each of the three numbers.
  for (const smsd::Conversation& c : window_->Store()->Conversations()) to.insert(c.number);
  EXPECT_EQ(to, (std::set<std::string>{"+420699999999", "+420602222222", "+420603333333"}));
}

// A shared database on a PostgreSQL server the test starts: a wrong
// password is told as such, and a database that is not the daemon's is
// refused with nothing changed in it.
TEST_F(MessagesTest, PostgresWrongPasswordIsToldAndOtherDatabaseRefused) {
  // The server may run as another user, who must reach its folder.
  chmod(Path("").c_str(), 0755);
  // Folder for the server's data; the test's own folder was opened above so the server can reach
  // it.
  mkdir(Path("server").c_str(), 0700);
  PgServer server(Path("server"));
  ASSERT_TRUE(server.started()) << server.Log();
  // An empty string means the database was created. "other" is later checked to have no tables at
  // all.
  ASSERT_EQ(server.CreateDatabase("smsd", true), "");
  ASSERT_EQ(server.CreateDatabase("other", false), "");
  const smsd::PgSettings pg = server.Settings();
  // PGPASSFILE names a file the test never creates, so no stored password can be used and the
  // window must ask. PGPORT points at the test's server.
  setenv("PGPASSFILE", Path("no-pgpass").c_str(), 1);
  setenv("PGPORT", pg.port.c_str(), 1);
  ASSERT_NE(OpenFromMenu(), nullptr);
  // SetValue on a radio button sends no event, so the event is sent by hand, as a click would; the
  // server fields then become usable.
  auto* choice = Find<wxRadioButton>("PostgresChoice");
  choice->SetValue(true);
  wxCommandEvent chosen(wxEVT_RADIOBUTTON, choice->GetId());
  chosen.SetEventObject(choice);
  choice->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_TRUE(Find<wxTextCtrl>("PgHostField")->IsEnabled());
  Find<wxTextCtrl>("PgHostField")->ChangeValue(pg.host);
  Find<wxTextCtrl>("PgUserField")->ChangeValue(pg.user);
  // Builds the handler for the password box: its title must mention PostgreSQL, and the given
  // password is typed in and accepted.
  const auto answer = [](const char* password) {
    return ExpectDialog<wxPasswordEntryDialog>([password](wxPasswordEntryDialog* ask) {
      EXPECT_TRUE(ask->GetTitle().Contains("PostgreSQL")) << ask->GetTitle();
      ask->SetValue(password);
      return wxID_OK;
    });
  };

  wxTEST_DIALOG(Press("OpenDatabaseButton"), answer("not-it"));
  // A refused password leaves no store open and tells the user to open again.
  EXPECT_EQ(window_->Problem(), "The server refused the password of smsd. Open again to type it anew.");
  EXPECT_EQ(window_->Store(), nullptr);

  // The right one opens the daemon's database, kept for this run only.
  wxTEST_DIALOG(Press("OpenDatabaseButton"), answer(server.password().c_str()));
  EXPECT_EQ(window_->Problem(), "");
  EXPECT_NE(window_->Store(), nullptr);

  // No password box is expected this time: the password given earlier is kept for the run.
  Find<wxTextCtrl>("PgDatabaseField")->ChangeValue("other");
  Press("OpenDatabaseButton");
  EXPECT_EQ(window_->Problem(), "The database other is not a database of the SMS daemon; nothing was changed in it.");
  EXPECT_EQ(window_->Store(), nullptr);
  // Opens "other" directly, outside the window, to check that the refusal left it as it was.
  smsd::PgOpen other = smsd::OpenPostgres(server.Settings("other"), server.password());
  ASSERT_TRUE(other.database) << other.error;
  smsd::Rows tables;
  ASSERT_TRUE(other.database->Exec("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'", {},
                                   &tables));
  // Zero tables in the public schema: nothing was created in the refused database.
  EXPECT_EQ(tables[0][0], "0");
  // Both variables were set by this test only, so they are removed rather than restored.
  unsetenv("PGPASSFILE");
  unsetenv("PGPORT");
}

// Started to keep running after the program ends, the daemon outlives the
// window and is found again by the next one, which stops it; the default
// one ends with the window.
TEST_F(MessagesTest, DaemonKeptRunningOutlivesTheWindowAndDefaultOneDoesNot) {
  ASSERT_NE(OpenFromMenu(), nullptr);
  // By default the daemon is tied to the window.
  EXPECT_FALSE(Find<wxCheckBox>("KeepAfterExitCheck")->GetValue());
  ASSERT_TRUE(window_->KeepReceiving()) << window_->Problem();
  // The daemon's process number is kept so it can be watched after the window is gone.
  const pid_t child = window_->Daemon()->Pid();
  ASSERT_GT(child, 0);
  // Destroy defers the deletion; wxYield lets it happen.
  window_->Destroy();
  window_ = nullptr;
  wxYield();
  // Within 5000 the default daemon must be gone or a zombie.
  EXPECT_TRUE(WaitUntil([&] { return !Runs(child); }, 5000)) << "the program's own daemon outlived it";

  ASSERT_NE(OpenFromMenu(), nullptr);
  EXPECT_FALSE(window_->Daemon() && window_->Daemon()->Running());
  Find<wxCheckBox>("KeepAfterExitCheck")->SetValue(true);
  // EndNote is printed alongside the problem to help find the cause when the start fails.
  ASSERT_TRUE(window_->KeepReceiving()) << window_->Problem() << "\n" << window_->Daemon()->EndNote();
  const pid_t detached = window_->Daemon()->Pid();
  ASSERT_GT(detached, 0);
  window_->Destroy();
  window_ = nullptr;
  wxYield();
  // Waits 500 ms so that a daemon wrongly tied to the window has time to end before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(Runs(detached)) << "the daemon kept running ended with the window";

  ASSERT_NE(OpenFromMenu(), nullptr);
  // The next window must find the running daemon, the same process, and show the box checked.
  ASSERT_TRUE(window_->Daemon() && window_->Daemon()->Running());
  EXPECT_EQ(window_->Daemon()->Pid(), detached);
  EXPECT_TRUE(Find<wxCheckBox>("KeepAfterExitCheck")->GetValue());
  // "not receiving" also contains "receiving", so both checks are needed to be sure the label says
  // receiving.
  EXPECT_TRUE(Find<wxStaticText>("PhoneStateText")->GetLabel().Contains("receiving"));
  EXPECT_FALSE(Find<wxStaticText>("PhoneStateText")->GetLabel().Contains("not receiving"));
  Press("StopReceivingButton");
  EXPECT_FALSE(window_->Daemon()->Running());
  // Stopping ends even the daemon that was started to outlive the window.
  EXPECT_TRUE(WaitUntil([&] { return !Runs(detached); }, 5000));
}

TEST_F(MessagesTest, EveryControlIsReachableByTabAndMnemonicsAreUnique) {
  ASSERT_NE(OpenFromMenu(), nullptr);
  wxWindow* panel = Find<wxWindow>("MessagesPanel");
  std::set<wxString> expected;
  std::vector<wxString> mnemonics;
  // Only the panel's direct children are walked.
  for (wxWindow* child : panel->GetChildren()) {
    const wxString label = child->GetLabel();
    // The character after the first '&' is the mnemonic, lowercased so that "&S" and "&s" clash.
    // An '&' at the end of a label is ignored.
    const int amp = label.Find('&');
    if (amp != wxNOT_FOUND && static_cast<std::size_t>(amp) + 1 < label.length())
      mnemonics.push_back(wxString(label[amp + 1]).Lower());
    // Mnemonics were gathered before this filter, so hidden or disabled controls still count for
    // uniqueness. Only shown, enabled and focusable controls are expected Tab stops.
    if (!child->IsShown() || !child->IsEnabled() || !child->AcceptsFocusFromKeyboard()) continue;
    // Of a group of radio buttons Tab reaches the chosen one; arrows the rest.
    if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && !radio->GetValue()) continue;
    expected.insert(child->GetName());
  }
  std::vector<wxString> sorted = mnemonics;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, any duplicate sits next to another copy, which adjacent_find finds.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a mnemonic is used twice";
  EXPECT_GE(mnemonics.size(), 10u);
  for (const char* name : {"SqliteChoice", "PhoneIdField", "OpenDatabaseButton", "KeepReceivingButton",
                           "StopReceivingButton", "ShowLogButton", "SearchField", "NewMessageButton",
                           "ConversationList", "MessageList", "ReplyField", "SendButton"})
    EXPECT_EQ(expected.count(name), 1u) << name;

  // Keys from the simulator go to the window under the pointer on a bare X server, so the window
  // is raised and the pointer moved inside it.
  window_->Raise();
  wxUIActionSimulator keys;
  keys.MouseMove(window_->GetScreenRect().GetPosition() + wxPoint(40, 40));
  Find<wxWindow>("SqliteChoice")->SetFocus();
  // Focus changes arrive through the toolkit, so the test waits for them.
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == Find<wxWindow>("SqliteChoice"); }, 2000));
  std::set<wxString> reached;
  // Forty presses are more than the controls to visit. Each step records where focus is, then
  // waits up to 1000 for it to move. The wait's result is ignored so that a stuck focus does not
  // end the loop early.
  for (int i = 0; i < 40; ++i) {
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus) reached.insert(focus->GetName());
    keys.Char(WXK_TAB);
    WaitUntil([&] { return wxWindow::FindFocus() != focus; }, 1000);
  }
  // A set holds each name once, so a count of zero means Tab never reached that control.
  for (const wxString& name : expected) EXPECT_EQ(reached.count(name), 1u) << name << " is never reached by Tab";
}

}  // namespace
}  // namespace quorvel::test
