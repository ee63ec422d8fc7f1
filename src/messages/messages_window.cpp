/*
 * Shows SMS conversations that an SMS daemon keeps in a SQLite file or a PostgreSQL database, and
 * starts, adopts and stops that daemon, queues outgoing messages and posts desktop notices for new
 * ones. OpenDatabase sets db_; each load then builds a fresh MessageStore on a worker thread into
 * a Snapshot, and Take installs it and refills the two virtual lists, whose cells are read from
 * listed_ and listedMessages_ only when drawn. A 250 ms timer drives everything afterwards: it
 * polls the daemon, takes a finished load and starts another two seconds after the last. The
 * worker uses db_ through a raw pointer, so every path that frees or replaces db_ first waits for
 * loading_.
 */
#include "boxes/hide_on_close.h"
#include "messages/messages_window.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/notifmsg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include "app/accessible.h"
#include "app/main_window.h"
#include "core/engine/translated.h"
#include "messages/new_message.h"
#include "runner/shell.h"

namespace quorvel {

namespace {

// Waits up to `ms` for `done`, the windows painted and kept from input as
// for a command, with the running window and its Stop after a second (the
// daemon is named there, as a command's line is). False when Stop ended
// the wait or the time ran out.
bool WaitFor(wxWindow* parent, const std::function<bool()>& done, int ms) {
  // The deadline is fixed once, so repeated checks do not extend the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool finished = false, stopped = false;
  WaitWithProgress(
      parent, "gammu-smsd",
      [&] {
        // After Stop the check returns true at once, so WaitWithProgress ends without calling done
        // again.
        if (stopped) return true;
        finished = done();
        return finished || std::chrono::steady_clock::now() >= until;
      },
      [&] { stopped = true; });
  // A done() that turns true in the same check in which the deadline passes still counts as
  // finished.
  return finished && !stopped;
}

// The window's timer period; with kRefresh at two seconds, a new load starts on the first tick at
// least 2 s after the previous one started, and only when none is in flight.
constexpr int kTickMs = 250;
// How often the window reads the database again.
constexpr auto kRefresh = std::chrono::seconds(2);

// Database text is UTF-8 both ways.
wxString Text(const std::string& utf8) { return wxString::FromUTF8(utf8); }
std::string Bytes(const wxString& text) { return text.utf8_string(); }

// A list whose rows are asked for as they are drawn: a refresh every two
// seconds over thousands of conversations costs only the rows on view.
class RowList : public wxListCtrl {
 public:
  using Cell = std::function<wxString(long row, long column)>;
  // wxLC_VIRTUAL makes wx ask OnGetItemText for each visible cell, with the row count set through
  // SetItemCount; the Cell function answers from the window's own lists.
  RowList(wxWindow* parent, const wxString& name, Cell cell)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 160), wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL,
                   wxDefaultValidator, name),
        cell_(std::move(cell)) {}

 protected:
  wxString OnGetItemText(long row, long column) const override { return cell_(row, column); }

 private:
  Cell cell_;
};

// The first words of a text, for a notice.
wxString FirstWords(const std::string& utf8) {
  // Newlines become spaces; text over 60 characters is cut at its last space within the first 60
  // when that space lies past position 30, otherwise at 60 exactly, and gets an ellipsis. Example:
  // 80 characters whose last space in the first 60 is at 45 give 45 characters plus the ellipsis;
  // with no space at all Find gives -1 and the cut is a plain 60.
  wxString text = Text(utf8);
  text.Replace("\n", " ");
  if (text.length() <= 60) return text;
  wxString start = text.Left(60);
  const int space = start.Find(' ', true);
  if (space > 30) start = start.Left(static_cast<std::size_t>(space));
  return start + wxString::FromUTF8("\u2026");
}

}  // namespace

MessagesWindow::MessagesWindow(wxWindow* main, ToolHost& host)
    : wxFrame(main, wxID_ANY, _("Messages"), wxDefaultPosition, wxSize(760, 640), wxDEFAULT_FRAME_STYLE, "Messages"),
      tools_(host),
      files_(smsd::DefaultDaemonFiles()),
      daemonLines_{"CommTimeout = 1", "ReceiveFrequency = 5", "StatusFrequency = 15", "DeliveryReport = log"},
      timer_(std::make_unique<wxTimer>()) {
  // Build comes first so the controls exist before the timer and the open below use them.
  Build();
  // Closed by the user, the window only hides: the daemon it started
  // keeps receiving, and the main window may still borrow the phone.
  HideWhenClosed(this);
  timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
  timer_->Start(kTickMs);
  // The program's own database opens by itself when it is there.
  if (access(files_.database.c_str(), F_OK) == 0) OpenDatabase();
  // A daemon an earlier run left receiving is this window's again.
  daemon_ = std::make_unique<smsd::Daemon>(tools_, files_);
  // Adopt decides whether a daemon is already running; only then does daemon_ stay set, and the
  // keep-after-exit box is ticked, since that daemon outlived the run that started it.
  if (daemon_->Adopt())
    keepAfterExit_->SetValue(true);
  else
    daemon_.reset();
  FillHeader();
}

// The timer stops first so no tick starts a load during destruction; the wait keeps the worker off
// db_ before the members are destroyed.
MessagesWindow::~MessagesWindow() {
  timer_->Stop();
  if (loading_.valid()) loading_.wait();
  daemon_.reset();
}

MessagesWindow* MessagesWindow::Open(wxWindow* main, ToolHost& host) {
  // One window per main window: the existing one, found by its name "Messages", is shown again
  // rather than a second one made.
  auto* window = dynamic_cast<MessagesWindow*>(wxWindow::FindWindowByName("Messages", main));
  if (!window) window = new MessagesWindow(main, host);
  window->Show();
  window->Raise();
  return window;
}

void MessagesWindow::Build() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "MessagesPanel");
  auto* column = new wxBoxSizer(wxVERTICAL);
  const auto label = [panel](const wxString& text, const char* name) {
    return new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  // Describe gives each control its spoken name, and by ties the field to its label.
  const auto field = [panel](const char* name, const wxString& spoken, wxWindow* by, long style = 0,
                             wxSize size = wxSize(120, -1)) {
    return Describe(new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, size, style, wxDefaultValidator, name),
                    spoken, by);
  };
  const auto button = [panel](const wxString& caption, const char* name, const wxString& spoken) {
    return Describe(
        new wxButton(panel, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name), spoken);
  };

  phoneState_ = Describe(label(_("Phone: not reported yet"), "PhoneStateText"), _("Phone state"));
  counts_ = Describe(label("", "CountsText"), _("Message counts"));
  column->Add(phoneState_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(counts_, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  // Where the messages are: the program's own SQLite file, or a PostgreSQL
  // database that one or several daemons fill.
  auto* source = new wxBoxSizer(wxHORIZONTAL);
  sqliteChoice_ = Describe(new wxRadioButton(panel, wxID_ANY, _("This computer (SQL&ite)"), wxDefaultPosition,
                                             wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "SqliteChoice"),
                           _("This computer (SQLite)"));
  pgChoice_ = Describe(new wxRadioButton(panel, wxID_ANY, _("&PostgreSQL server"), wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, "PostgresChoice"),
                       _("PostgreSQL server"));
  source->Add(sqliteChoice_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  source->Add(pgChoice_, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(source, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  auto* server = new wxBoxSizer(wxHORIZONTAL);
  auto* hostLabel = label(_("H&ost:"), "PgHostLabel");
  host_ = field("PgHostField", _("Host"), hostLabel);
  auto* dbLabel = label(_("&Database:"), "PgDatabaseLabel");
  database_ = field("PgDatabaseField", _("Database"), dbLabel);
  auto* userLabel = label(_("&User:"), "PgUserLabel");
  user_ = field("PgUserField", _("User"), userLabel);
  database_->SetValue("smsd");
  // Each label goes before its field, followed by gaps of 4 and 10 pixels.
  for (auto [l, f] : {std::pair<wxWindow*, wxWindow*>{hostLabel, host_}, {dbLabel, database_}, {userLabel, user_}}) {
    server->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    server->Add(f, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  }
  column->Add(server, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  auto* daemonRow = new wxBoxSizer(wxHORIZONTAL);
  auto* idLabel = label(_("Send &from (PhoneID):"), "PhoneIdLabel");
  phoneId_ = field("PhoneIdField", _("Send from (PhoneID)"), idLabel, 0, wxSize(100, -1));
  phoneId_->SetValue("quorvel");
  auto* open = button(_("Op&en"), "OpenDatabaseButton", _("Open the messages' database"));
  auto* keep = button(_("&Keep receiving"), "KeepReceivingButton", _("Keep receiving"));
  auto* stop = button(_("S&top receiving"), "StopReceivingButton", _("Stop receiving"));
  auto* showLog = button(_("Show &log"), "ShowLogButton", _("Show log"));
  daemonRow->Add(idLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  daemonRow->Add(phoneId_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  for (wxButton* b : {open, keep}) daemonRow->Add(b, 0, wxRIGHT, 6);
  // The checkbox stands between Keep and Stop, so the row reads Open, Keep, the checkbox, Stop,
  // Show log.
  keepAfterExit_ = Describe(new wxCheckBox(panel, wxID_ANY, _("Keep it running &after Quorvel ends"), wxDefaultPosition,
                                           wxDefaultSize, 0, wxDefaultValidator, "KeepAfterExitCheck"),
                            _("Keep it running after Quorvel ends"));
  daemonRow->Add(keepAfterExit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  for (wxButton* b : {stop, showLog}) daemonRow->Add(b, 0, wxRIGHT, 6);
  column->Add(daemonRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  problem_ = Describe(label("", "ProblemText"), _("Problem"));
  problem_->SetForegroundColour(*wxRED);
  column->Add(problem_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
  auto* searchLabel = label(_("Searc&h:"), "SearchLabel");
  searchField_ = field("SearchField", _("Search all messages"), searchLabel, 0, wxSize(260, -1));
  auto* newMessage = button(Translated("&New message\u2026"), "NewMessageButton", _("New message"));
  searchRow->Add(searchLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  searchRow->Add(searchField_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  searchRow->Add(newMessage, 0);
  column->Add(searchRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* conversationsLabel = label(_("&Conversations"), "ConversationsLabel");
  conversations_ = Describe(new RowList(panel, "ConversationList",
                                        [this](long row, long col) -> wxString {
                                          // FillConversations fills listed_ from Conversations()
                                          // in the same order, so its size bounds the index into
                                          // that list; a row with no store behind it shows blank.
                                          if (!store_ || row < 0 || static_cast<std::size_t>(row) >= listed_.size())
                                            return {};
                                          const auto& all = store_->Conversations();
                                          const auto& c = all[static_cast<std::size_t>(row)];
                                          switch (col) {
                                            case 0:
                                              return Text(c.number);
                                            case 1:
                                              return FirstWords(c.lastText);
                                            case 2:
                                              return Text(c.lastTime);
                                            default:
                                              // Column 3 is the unread count, left blank at zero.
                                              return c.unread ? wxString::Format("%zu", c.unread) : wxString();
                                          }
                                        }),
                            _("Conversations"), conversationsLabel);
  conversations_->AppendColumn(_("Who"), wxLIST_FORMAT_LEFT, 110);
  conversations_->AppendColumn(_("Last message"), wxLIST_FORMAT_LEFT, 140);
  conversations_->AppendColumn(_("Time"), wxLIST_FORMAT_LEFT, 130);
  conversations_->AppendColumn(_("Unread"), wxLIST_FORMAT_RIGHT, 60);
  left->Add(conversationsLabel, 0, wxBOTTOM, 2);
  left->Add(conversations_, 1, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* messagesLabel = label(_("Messa&ges"), "MessagesLabel");
  messages_ = Describe(new RowList(panel, "MessageList",
                                   [this](long row, long col) -> wxString {
                                     // listedMessages_ holds pointers into store_'s messages.
                                     if (row < 0 || static_cast<std::size_t>(row) >= listedMessages_.size()) return {};
                                     const smsd::Message& m = *listedMessages_[static_cast<std::size_t>(row)];
                                     switch (col) {
                                       case 0:
                                         return Text(m.number);
                                       case 1:
                                         return Text(m.time);
                                       case 2:
                                         // The state name, followed by a space and the state's
                                         // time when the message has one.
                                         return Text(smsd::StateName(m.state)) +
                                                (m.stateTime.empty() ? wxString() : " " + Text(m.stateTime));
                                       default:
                                         return Text(m.text);
                                     }
                                   }),
                       _("Messages"), messagesLabel);
  messages_->AppendColumn(_("Who"), wxLIST_FORMAT_LEFT, 100);
  messages_->AppendColumn(_("Time"), wxLIST_FORMAT_LEFT, 130);
  messages_->AppendColumn(_("State"), wxLIST_FORMAT_LEFT, 150);
  messages_->AppendColumn(_("Text"), wxLIST_FORMAT_LEFT, 400);
  right->Add(messagesLabel, 0, wxBOTTOM, 2);
  right->Add(messages_, 1, wxEXPAND);
  // Conversations get two parts of the width to the messages' three.
  lists->Add(left, 2, wxEXPAND | wxRIGHT, 8);
  lists->Add(right, 3, wxEXPAND);
  column->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  auto* replyRow = new wxBoxSizer(wxHORIZONTAL);
  auto* replyLabel = label(_("&Reply:"), "ReplyLabel");
  reply_ = field("ReplyField", _("Your reply"), replyLabel, wxTE_MULTILINE, wxSize(-1, 50));
  send_ = button(_("&Send"), "SendButton", _("Send the reply"));
  replyRow->Add(replyLabel, 0, wxALIGN_TOP | wxRIGHT, 4);
  replyRow->Add(reply_, 1, wxEXPAND | wxRIGHT, 8);
  replyRow->Add(send_, 0, wxALIGN_BOTTOM);
  column->Add(replyRow, 0, wxEXPAND | wxALL, 8);

  log_ = Describe(new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 110),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP, wxDefaultValidator, "LogText"),
                  _("The SMS daemon's log"));
  // Hidden until Show log asks for it.
  log_->Hide();
  column->Add(log_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  panel->SetSizer(column);

  sqliteChoice_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateChoice(); });
  pgChoice_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateChoice(); });
  open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenDatabase(); });
  keep->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { KeepReceiving(); });
  stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StopReceiving(); });
  showLog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowLog(); });
  send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendReply(); });
  newMessage->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Without a main window or its contacts the box opens with an empty contact list.
    const std::vector<phonedata::Contact>* contacts = main_ ? main_->PhoneContacts() : nullptr;
    NewMessageBox box(this, contacts ? *contacts : std::vector<phonedata::Contact>{});
    if (box.ShowModal() == wxID_OK) SendNew(box.Numbers(), box.Text());
  });
  // Each keystroke reruns the search; SetSearch and ShowConversation change the field with
  // ChangeValue, which raises no event, so this does not loop.
  searchField_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetSearch(searchField_->GetValue()); });
  conversations_->Bind(wxEVT_LIST_ITEM_SELECTED, &MessagesWindow::OnConversationChosen, this);
  // Run once so the server fields start enabled or disabled to match the selected radio button.
  UpdateChoice();
}

void MessagesWindow::UpdateChoice() {
  const bool pg = pgChoice_->GetValue();
  for (wxTextCtrl* f : {host_, database_, user_}) f->Enable(pg);
}

void MessagesWindow::Say(const wxString& problem) {
  problem_->SetLabel(problem);
  // Wraps to the client width less 20; before the window is wider than 40 pixels, 700 is used.
  problem_->Wrap(GetClientSize().x > 40 ? GetClientSize().x - 20 : 700);
  Layout();
}

wxString MessagesWindow::Problem() const { return problem_->GetLabel(); }

std::string MessagesWindow::Source() const {
  if (sqlite_) return files_.database;
  return "postgresql://" + Bytes(user_->GetValue()) + "@" + Bytes(host_->GetValue()) + "/" +
         Bytes(database_->GetValue());
}

// The port stays empty; the PhoneID is set only when non-blank after trimming, otherwise
// DaemonSetup's own value stays.
smsd::DaemonSetup MessagesWindow::Setup() const {
  smsd::DaemonSetup setup;
  setup.kind = sqlite_ ? smsd::Database::Kind::kSqlite : smsd::Database::Kind::kPostgres;
  setup.sqlitePath = files_.database;
  setup.pg = {Bytes(host_->GetValue()), {}, Bytes(database_->GetValue()), Bytes(user_->GetValue())};
  const wxString id = phoneId_->GetValue().Strip(wxString::both);
  if (!id.empty()) setup.phoneId = Bytes(id);
  setup.logFile = files_.log;
  setup.extraLines = daemonLines_;
  return setup;
}

// Waiting comes before anything is freed, since the worker reads db_; the store and the lists that
// point into it go before the connection.
void MessagesWindow::CloseDatabase() {
  if (loading_.valid()) loading_.wait();
  loading_ = {};
  store_.reset();
  listedMessages_.clear();
  listed_.clear();
  db_.reset();
}

bool MessagesWindow::OpenDatabase() {
  CloseDatabase();
  // The choice is fixed here; KeepReceiving compares it with the radio buttons to notice a change.
  sqlite_ = sqliteChoice_->GetValue();
  Say({});
  if (sqlite_) {
    // Made from the daemon's own schema when missing; a file of anything
    // else is refused and left as it is.
    const std::string why =
        smsd::CreateSqliteDatabase(files_.database, smsd::SchemaPath(smsd::Database::Kind::kSqlite));
    if (!why.empty()) {
      Say(smsd::ForeignDatabase(why)
              ? wxString::Format(_("%s is not a database of the SMS daemon, so it was left as it is. "
                                   "Move it away, and \"Keep receiving\" makes a new one."),
                                 Text(files_.database))
              : wxString::Format(_("The messages' database could not be made: %s"), Text(why)));
      return false;
    }
    std::string error;
    db_ = smsd::OpenSqlite(files_.database, &error);
    if (!db_) {
      Say(wxString::Format(_("The messages' database could not be opened: %s"), Text(error)));
      return false;
    }
  } else {
    const smsd::PgSettings settings{
        Bytes(host_->GetValue()), {}, Bytes(database_->GetValue()), Bytes(user_->GetValue())};
    // password_ is tried first, so a password typed once serves later opens; the server's request
    // for one leads to a single prompt and one retry.
    smsd::PgOpen open = smsd::OpenPostgres(settings, password_);
    if (!open.database && open.needsPassword) {
      wxPasswordEntryDialog ask(
          this, wxString::Format(_("Password of %s for the database %s:"), user_->GetValue(), database_->GetValue()),
          _("PostgreSQL password"));
      if (ask.ShowModal() != wxID_OK) {
        Say(_("No password was given: the database was not opened."));
        return false;
      }
      password_ = Bytes(ask.GetValue());
      open = smsd::OpenPostgres(settings, password_);
    }
    if (!open.database) {
      // Forgetting the refused password makes the next open ask again, since it then goes without
      // one.
      if (open.error.find("password authentication failed") != std::string::npos) {
        password_.reset();
        Say(wxString::Format(_("The server refused the password of %s. Open again to type it anew."),
                             user_->GetValue()));
      } else {
        Say(wxString::Format(_("The PostgreSQL server did not let the database be opened: %s"), Text(open.error)));
      }
      return false;
    }
    // On refusal open.database goes out of scope here, closing the connection without writing
    // anything.
    if (const std::string why = smsd::DaemonSchemaProblem(*open.database); !why.empty()) {
      Say(wxString::Format(_("The database %s is not a database of the SMS daemon; nothing was changed in it."),
                           database_->GetValue()));
      return false;
    }
    db_ = std::move(open.database);
  }
  // The first load runs to its end before returning, so the lists are full and any read error
  // shows at once.
  return RefreshNow();
}

bool MessagesWindow::KeepReceiving() {
  // Reopens when nothing is open or the radio buttons changed since the last open, since the
  // daemon's settings describe the open database.
  if (!db_ || sqlite_ != sqliteChoice_->GetValue()) {
    if (!OpenDatabase()) return false;
  }
  // Device and connection both empty mean no phone has been set up.
  const connect::PhoneSettings phone = smsd::UserPhone();
  if (phone.device.empty() && phone.connection.empty()) {
    Say(Translated("No phone is set up yet: Phone > Connect phone\u2026 finds one and tests it."));
    return false;
  }
  // An already running daemon is left as it is, and the click counts as success.
  if (daemon_ && daemon_->Running()) return true;
  if (const std::string why = smsd::WritePrivateFile(files_.config, smsd::DaemonConfigText(phone, Setup()));
      !why.empty()) {
    Say(wxString::Format(_("The SMS daemon's settings could not be written: %s"), Text(why)));
    return false;
  }
  // The settings file is written before Start, since the daemon reads its setup from it.
  daemon_ = std::make_unique<smsd::Daemon>(tools_, files_);
  // From here on the header may show why the daemon ended, until the user stops it.
  stopped_ = false;
  const std::string why = daemon_->Start(keepAfterExit_->GetValue());
  const auto upOrEnded = [this] { return daemon_->Up() || !daemon_->Running(); };
  // Waits up to 15 s and ends early once the daemon is up or has exited; success needs no start
  // error and the daemon up at the end.
  if (why.empty() && WaitFor(this, upOrEnded, 15000) && daemon_->Up()) {
    Say({});
    FillHeader();
    return true;
  }
  // The message gathers the last six log lines, then Start's error, then the daemon's end note,
  // taken after Stop and added only when the log had nothing.
  wxString lines;
  const std::vector<std::string> tail = smsd::LogTail(files_, 6);
  for (const std::string& line : tail) lines += "\n" + Text(line);
  if (!why.empty()) lines += "\n" + Text(why);
  daemon_->Stop();
  if (!daemon_->EndNote().empty() && tail.empty()) lines += "\n" + Text(daemon_->EndNote());
  Say(_("The SMS daemon did not start. Its last words:") + lines);
  FillHeader();
  return false;
}

void MessagesWindow::StopReceiving() {
  if (daemon_) daemon_->Stop();
  // Marks the stop as the user's, so FillHeader says "not receiving" rather than the daemon's end
  // note.
  stopped_ = true;
  FillHeader();
}

void MessagesWindow::ShowLog() {
  wxString text;
  for (const std::string& line : smsd::LogTail(files_, 20)) text += Text(line) + "\n";
  log_->SetValue(text.empty() ? _("The SMS daemon has written nothing yet.") : text);
  log_->ShowPosition(log_->GetLastPosition());
  log_->Show();
  Layout();
  GetChildren().front()->Layout();
}

// A suspended daemon has let go of the phone, so it does not hold it.
bool MessagesWindow::HoldsPhone() { return daemon_ && daemon_->Running() && !daemon_->Suspended(); }

bool MessagesWindow::LetGo() {
  // False at once when there is no daemon or it does not take the request.
  if (!daemon_ || !daemon_->AskToLetGo()) return false;
  smsd::Daemon::LetGo state = smsd::Daemon::LetGo::kNotYet;
  // The command that borrows the phone was started from the main window.
  WaitFor(
      GetParent() ? GetParent() : this,
      [&] {
        state = daemon_->LetGoYet();
        return state != smsd::Daemon::LetGo::kNotYet;
      },
      10000);
  // Only kDone counts; a wait ended by Stop or by the 10 s limit returns false.
  return state == smsd::Daemon::LetGo::kDone;
}

void MessagesWindow::TakeBack() {
  if (daemon_) daemon_->Resume();
}

// Queues each outgoing message through the daemon's tool, shows one line per failure and refreshes
// the lists; true only when every message was queued.
bool MessagesWindow::Queue(const std::vector<smsd::Outgoing>& messages) {
  if (!db_) {
    Say(_("Open the messages' database first (or choose \"Keep receiving\")."));
    return false;
  }
  // The daemon's tool reads where to queue from the daemon's settings.
  if (!(daemon_ && daemon_->Running())) {
    // A running daemon's settings are left untouched; otherwise they are written from the current
    // setup before the tool runs.
    if (const std::string why =
            smsd::WritePrivateFile(files_.config, smsd::DaemonConfigText(smsd::UserPhone(), Setup()));
        !why.empty()) {
      Say(wxString::Format(_("The SMS daemon's settings could not be written: %s"), Text(why)));
      return false;
    }
  }
  const std::vector<smsd::Queued> results =
      smsd::QueueMessages(tools_, files_.config, messages, daemon_.get(), sqlite_);
  wxString problems;
  // results[i] belongs to messages[i]; failures are joined with newlines, and an empty problems
  // clears the problem shown.
  for (std::size_t i = 0; i < results.size(); ++i)
    if (!results[i].ok)
      problems += (problems.empty() ? "" : "\n") + wxString::Format(_("The message to %s could not be queued: %s"),
                                                                    Text(messages[i].number), Text(results[i].error));
  Say(problems);
  RefreshNow();
  return problems.empty();
}

bool MessagesWindow::SendReply() {
  // shown_ is the conversation on view; without one there is no number to reply to.
  if (shown_.empty()) {
    Say(_("Choose a conversation to reply to first."));
    return false;
  }
  const wxString text = reply_->GetValue();
  if (text.empty()) {
    Say(_("Type the reply first."));
    return false;
  }
  if (!Queue({{shown_, Bytes(text)}})) return false;
  // The reply is cleared only after queuing worked, so a failed send keeps the typed text.
  reply_->Clear();
  return true;
}

bool MessagesWindow::SendNew(const wxString& numbers, const wxString& text) {
  std::vector<smsd::Outgoing> messages;
  // With no escape character every comma splits; e.g. " 123, ,456" gives 123 and 456, the blank
  // middle part dropped.
  for (wxString number : wxSplit(numbers, ',', '\0')) {
    number.Trim(true).Trim(false);
    if (!number.empty()) messages.push_back({Bytes(number), Bytes(text)});
  }
  if (messages.empty()) {
    Say(_("Type at least one number to send to."));
    return false;
  }
  if (text.empty()) {
    Say(_("Type the message first."));
    return false;
  }
  const bool ok = Queue(messages);
  // Only a single recipient's conversation is opened.
  if (ok && messages.size() == 1) ShowConversation(messages[0].number);
  return ok;
}

void MessagesWindow::ShowConversation(const std::string& number) {
  shown_ = number;
  // The search is cleared because FillMessages prefers a search over the conversation.
  search_.clear();
  if (!searchField_->IsEmpty()) searchField_->ChangeValue({});
  // Opening a conversation marks it read in the store.
  if (store_ && !number.empty()) store_->MarkRead(number);
  FillConversations();
  FillMessages();
}

void MessagesWindow::SetSearch(const wxString& words) {
  search_ = words;
  // When the text event itself calls this, the values match and the field is not touched.
  if (searchField_->GetValue() != words) searchField_->ChangeValue(words);
  FillMessages();
}

void MessagesWindow::OnConversationChosen(wxListEvent& event) {
  // FillConversations sets the selection to match shown_; filling_ keeps that change from running
  // ShowConversation again.
  if (filling_) return;
  const long row = event.GetIndex();
  if (row >= 0 && static_cast<std::size_t>(row) < listed_.size()) ShowConversation(listed_[row]);
}

void MessagesWindow::StartLoad() {
  // At most one load runs at a time; without a database nothing starts.
  if (!db_ || loading_.valid()) return;
  // The refresh interval counts from the start of a load.
  lastLoad_ = std::chrono::steady_clock::now();
  // Read on a thread of its own, into a store of its own: the window keeps
  // answering while a large database is read. The connection is the
  // thread's alone until the answer is taken.
  loading_ = std::async(std::launch::async,
                        [db = db_.get(), marks = files_.marks, source = Source(), phoneId = Setup().phoneId] {
                          // The captured values (the marks, the source name and the PhoneID) are
                          // copies taken on the UI thread, so the worker reads no control.
                          Snapshot snapshot;
                          snapshot.store = std::make_unique<smsd::MessageStore>(*db, marks, source);
                          // Phones is asked only after a successful load; on failure the snapshot
                          // carries the error.
                          if (!snapshot.store->Load())
                            snapshot.error = snapshot.store->Error();
                          else
                            snapshot.phones = snapshot.store->Phones(phoneId);
                          return snapshot;
                        });
}

bool MessagesWindow::RefreshNow() {
  if (!db_) return false;
  // A finished or running earlier load is taken first, so its result is not lost and loading_ is
  // free for the new one.
  if (loading_.valid()) Take(loading_.get());
  StartLoad();
  // Blocks until the new load ends.
  Snapshot snapshot = loading_.get();
  const bool ok = snapshot.error.empty();
  Take(std::move(snapshot));
  return ok;
}

void MessagesWindow::OnTick() {
  if (daemon_) daemon_->Poll();
  if (loading_.valid()) {
    // wait_for with zero time only checks readiness, so the tick never blocks.
    if (loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) Take(loading_.get());
  } else if (std::chrono::steady_clock::now() - lastLoad_ >= kRefresh) {
    StartLoad();
    // The header is redrawn with the daemon's state as just polled.
    FillHeader();
  }
}

void MessagesWindow::Take(Snapshot snapshot) {
  // The future is spent either way, which lets the next tick start a load.
  loading_ = {};
  // On error the previous store and lists stay on view.
  if (!snapshot.error.empty()) {
    Say(wxString::Format(_("The messages could not be read: %s"), Text(snapshot.error)));
    return;
  }
  store_ = std::move(snapshot.store);
  phones_ = std::move(snapshot.phones);
  // What was there when the window first read it is not news.
  if (lastNoticed_ < 0) {
    // A negative lastNoticed_ means nothing has been read yet. Example: a first load whose last
    // received id is 40 only records 40; a later load ending at 42 notifies the messages after 40
    // and records 42.
    lastNoticed_ = store_->LastReceivedId();
  } else if (store_->LastReceivedId() > lastNoticed_) {
    Notify(NoticesFor(*store_, lastNoticed_, IsShown() && IsActive(), shown_));
    lastNoticed_ = store_->LastReceivedId();
  }
  // The conversation on view counts as read as its messages arrive.
  if (!shown_.empty() && IsShown() && IsActive()) store_->MarkRead(shown_);
  FillConversations();
  FillMessages();
  FillHeader();
}

std::vector<MessagesWindow::Notice> MessagesWindow::NoticesFor(const smsd::MessageStore& store, long long afterId,
                                                               bool inFront, const std::string& shown) {
  std::vector<Notice> notices;
  for (const smsd::Message* m : store.ReceivedAfter(afterId)) {
    // A message in the conversation on view is skipped while the window is in front, since the
    // user sees it already.
    if (inFront && m->number == shown) continue;
    notices.push_back({m->number, wxString::Format(_("Message from %s"), Text(m->number)), FirstWords(m->text), m->id});
  }
  return notices;
}

void MessagesWindow::Notify(const std::vector<Notice>& notices) {
  for (const Notice& notice : notices) {
    // Every notice is kept in notified_, whether or not desktop notices are on.
    notified_.push_back(notice);
    if (!desktopNotices_) continue;
    auto note = std::make_unique<wxNotificationMessage>(notice.title, notice.body, this);
    // The number is copied into the handler, so a click opens that conversation even after later
    // notices.
    note->Bind(wxEVT_NOTIFICATION_MESSAGE_CLICK, [this, number = notice.number](wxCommandEvent&) {
      Show();
      Raise();
      ShowConversation(number);
    });
    // Without a notification service on the desktop nothing shows; that is
    // no error worth a box.
    wxLogNull quiet;
    // wxLogNull silences wx's log messages until the end of this loop pass.
    note->Show(wxNotificationMessage::Timeout_Auto);
    notes_.push_back(std::move(note));
    // The newest 20 notification objects are kept alive so their clicks can still arrive; older
    // ones are dropped.
    if (notes_.size() > 20) notes_.erase(notes_.begin());
  }
}

void MessagesWindow::FillConversations() {
  listed_.clear();
  if (store_)
    for (const smsd::Conversation& c : store_->Conversations()) listed_.push_back(c.number);
  filling_ = true;
  // SetItemCount makes the list ask for its rows anew; filling_ is already set because the
  // selection changes below can raise events.
  conversations_->SetItemCount(static_cast<long>(listed_.size()));
  const auto at = std::find(listed_.begin(), listed_.end(), shown_);
  const long selected = conversations_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  const long wanted = at == listed_.end() ? -1 : static_cast<long>(at - listed_.begin());
  // Example: shown_ at index 3 while row 0 is selected deselects 0 and selects 3; shown_ missing
  // from the list gives wanted -1 and only the deselection.
  if (selected != wanted) {
    if (selected >= 0) conversations_->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
    if (wanted >= 0) conversations_->SetItemState(wanted, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  filling_ = false;
  // A virtual list keeps no cell text, so changed rows need a redraw even when the count is the
  // same.
  conversations_->Refresh();
}

void MessagesWindow::FillMessages() {
  listedMessages_.clear();
  if (store_) {
    // A search covers all messages and wins over the conversation; with neither, the list stays
    // empty.
    if (!search_.empty())
      listedMessages_ = store_->Search(Bytes(search_));
    else if (!shown_.empty())
      listedMessages_ = store_->MessagesOf(shown_);
  }
  messages_->SetItemCount(static_cast<long>(listedMessages_.size()));
  messages_->Refresh();
  // Without a search the list scrolls to its last row.
  if (search_.empty() && !listedMessages_.empty())
    messages_->EnsureVisible(static_cast<long>(listedMessages_.size()) - 1);
}

void MessagesWindow::FillHeader() {
  wxString state;
  const bool running = daemon_ && daemon_->Running();
  // Only the first reported phone is shown.
  if (phones_.empty() || !phones_[0].known) {
    state = _("Phone: not reported yet");
  } else {
    const smsd::PhoneState& p = phones_[0];
    // In the format "%%" prints a literal percent sign.
    state =
        wxString::Format(_("Phone %s: battery %d %%, signal %d %%, network %s, %s"), Text(p.id), p.battery, p.signal,
                         p.network.empty() ? _("unknown") : Text(p.network), p.online ? _("online") : _("offline"));
  }
  // The daemon's end note shows only when it stopped on its own; after the user's Stop the header
  // says "not receiving".
  if (daemon_ && !running && !stopped_ && !daemon_->EndNote().empty())
    state += wxString::FromUTF8(" \u2014 ") + wxString::Format(_("the SMS daemon %s"), Text(daemon_->EndNote()));
  else
    state += wxString::FromUTF8(" \u2014 ") + (running ? _("receiving") : _("not receiving"));
  phoneState_->SetLabel(state);
  // Without a store all counts show zero.
  const smsd::Counts counts = store_ ? store_->Totals() : smsd::Counts{};
  counts_->SetLabel(wxString::Format(_("Received: %zu, sent: %zu, failed: %zu, queued: %zu"), counts.received,
                                     counts.sent, counts.failed, counts.queued));
}

}  // namespace quorvel
