#pragma once
// The "Messages" window: the SMS daemon's desktop. Conversations and their
// messages as the daemon stored them, a reply and new messages queued
// through the daemon's own tool, search, the phone's state as the daemon
// reports it, and the daemon itself started and stopped for the user.
// While the daemon it started holds the phone, the main window's commands
// borrow the phone from it (the window is the runner's phone holder).
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/smsd/daemon.h"
#include "core/smsd/daemon_config.h"
#include "core/smsd/database.h"
#include "core/smsd/messages.h"
#include "runner/runner.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxNotificationMessageBase;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTimer;

namespace quorvel {

class MainWindow;

class MessagesWindow : public wxFrame, public PhoneHolder {
 public:
  // The daemon and the tools it starts are `host`'s, which outlives it.
  MessagesWindow(wxWindow* main, ToolHost& host);
  // A daemon started to keep running after the program ends is left
  // running; any other is stopped.
  ~MessagesWindow() override;

  // Shows the window of `main`, made when there is none yet.
  static MessagesWindow* Open(wxWindow* main, ToolHost& host);

  // The phone, as the runner borrows it.
  bool HoldsPhone() override;
  bool LetGo() override;
  void TakeBack() override;

  // The buttons' work; each returns whether it went through, and says why
  // not in the window.
  bool OpenDatabase();
  bool KeepReceiving();
  void StopReceiving();
  void ShowLog();
  bool SendReply();
  // To one or several numbers, separated by commas.
  bool SendNew(const wxString& numbers, const wxString& text);
  void ShowConversation(const std::string& number);
  void SetSearch(const wxString& words);

  // Reads the database now, waiting for the answer.
  bool RefreshNow();
  // The main window, whose Phone data offers its contacts to a new message.
  void SetMain(MainWindow* main) { main_ = main; }
  // The daemon's further configuration lines ("CommTimeout = 1").
  void SetDaemonLines(std::vector<std::string> lines) { daemonLines_ = std::move(lines); }

  // What the window holds and says.
  const smsd::MessageStore* Store() const { return store_.get(); }
  smsd::Daemon* Daemon() { return daemon_.get(); }
  const std::string& ShownNumber() const { return shown_; }
  wxString Problem() const;

  // A desktop notice of a received message: who and the first words.
  struct Notice {
    std::string number;
    wxString title, body;
    long long id = 0;
  };
  // The received messages newer than `afterId` that earn a notice: all but
  // those of the conversation on view while the window is in front.
  static std::vector<Notice> NoticesFor(const smsd::MessageStore& store, long long afterId, bool inFront,
                                        const std::string& shown);
  // Whether notices go to the desktop too (a test's display has no
  // notification service to take them).
  void NoticesOnDesktop(bool show) { desktopNotices_ = show; }
  // Every notice given so far, oldest first.
  const std::vector<Notice>& Notified() const { return notified_; }

 private:
  struct Snapshot {
    std::unique_ptr<smsd::MessageStore> store;
    std::vector<smsd::PhoneState> phones;
    std::string error;
  };

  void Build();
  void OnTick();
  void StartLoad();
  void Take(Snapshot snapshot);
  void Notify(const std::vector<Notice>& notices);
  void FillConversations();
  void FillMessages();
  void FillHeader();
  void Say(const wxString& problem);
  void CloseDatabase();
  void UpdateChoice();
  smsd::DaemonSetup Setup() const;
  std::string Source() const;
  bool Queue(const std::vector<smsd::Outgoing>& messages);
  void OnConversationChosen(wxListEvent& event);

  ToolHost& tools_;
  MainWindow* main_ = nullptr;
  smsd::DaemonFiles files_;
  std::vector<std::string> daemonLines_;
  std::unique_ptr<smsd::Database> db_;
  bool sqlite_ = true;
  // Kept in memory only, for this run of the program.
  std::optional<std::string> password_;
  std::unique_ptr<smsd::MessageStore> store_;
  std::vector<smsd::PhoneState> phones_;
  std::future<Snapshot> loading_;
  std::chrono::steady_clock::time_point lastLoad_;
  std::unique_ptr<smsd::Daemon> daemon_;
  std::string shown_;  // the conversation on view
  wxString search_;
  bool filling_ = false;
  long long lastNoticed_ = -1;
  bool desktopNotices_ = true;
  bool stopped_ = false;  // by the user: no end worth telling
  std::vector<Notice> notified_;
  std::vector<std::unique_ptr<wxNotificationMessageBase>> notes_;
  std::vector<std::string> listed_;  // the conversations' numbers, in the list's order
  std::vector<const smsd::Message*> listedMessages_;

  wxStaticText* phoneState_ = nullptr;
  wxStaticText* counts_ = nullptr;
  wxStaticText* problem_ = nullptr;
  wxRadioButton* sqliteChoice_ = nullptr;
  wxRadioButton* pgChoice_ = nullptr;
  wxTextCtrl* host_ = nullptr;
  wxTextCtrl* database_ = nullptr;
  wxTextCtrl* user_ = nullptr;
  wxTextCtrl* phoneId_ = nullptr;
  wxTextCtrl* searchField_ = nullptr;
  wxListCtrl* conversations_ = nullptr;
  wxListCtrl* messages_ = nullptr;
  wxTextCtrl* reply_ = nullptr;
  wxButton* send_ = nullptr;
  wxCheckBox* keepAfterExit_ = nullptr;
  wxTextCtrl* log_ = nullptr;
  std::unique_ptr<wxTimer> timer_;
};

}  // namespace quorvel
