#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include <wx/frame.h>

#include "app/main_window.h"
#include "runner/runner.h"
#include "runner/session.h"

class wxIdleEvent;
class wxKeyEvent;
class wxNotebook;
class wxTextCtrl;

namespace quorvel {

class MessagesWindow;
class Page;
class PhoneStateField;

// The client area the fixed layout needs: the pages' panel (276 high) and the
// pane under it. The menu bar, the status bar and whatever a window manager
// draws around the window come on top.
constexpr int kFrameWidth = 640;
constexpr int kClientHeight = 376;
// Phone > Connect phone...
constexpr int kConnectPhoneMenuId = wxID_HIGHEST + 100;

// The main window. Construction builds it with the page shown at start; the
// tool probe and the last start-up steps follow in StartUp(). The other
// pages are built when first needed: on the first switch to their tab at
// the latest, otherwise in idle time once the window is ready, one per pass.
class MainFrame : public wxFrame, public MainWindow {
 public:
  static constexpr std::size_t kPageCount = 7;

  // Its commands are `host`'s, which outlives the window.
  explicit MainFrame(ToolHost& host);
  ~MainFrame() override;

  // Asks the tool for its version. When nothing comes back, shows the
  // not-found box and returns false; otherwise sets the OS facts and the title.
  bool ProbeTool();
  // Whether the tool's last answer said it has a configuration.
  bool ToolConfigured() const { return toolConfigured_; }
  // The "Connect phone" window, modal over this one.
  void OpenConnectWindow();
  // The "Messages" window, made when first asked for; while the SMS daemon
  // it started holds the phone, every command borrows the phone from it.
  MessagesWindow* OpenMessagesWindow();
  // The status-bar click, and the building of the other pages, once the
  // tool has answered.
  void Finish();

  wxWindow* Window() override { return this; }
  FileChooser& Files() override { return session_.Files(); }
  void ReplyTo(const wxString& number) override;
  const std::vector<phonedata::Contact>* PhoneContacts() override;

  Runner& GetRunner() { return runner_; }
  Session& GetSession() { return session_; }
  wxTextCtrl* OutputText() const { return output_; }
  wxNotebook* Tabs() const { return tabs_; }
  // Whether every page has been built.
  bool AllPagesBuilt() const;
  // The phone's state on the status bar; null until the tool has answered.
  PhoneStateField* PhoneState() const { return phoneState_.get(); }

 private:
  // One notebook page: its tab's caption, how it is made and, once made, it.
  struct Slot {
    const char* caption;
    Page* (*make)(wxNotebook* tabs, Runner& runner, Session& session);
    Page* page = nullptr;
  };

  void BuildMenus();
  void FitClientArea();
  wxMenu* BuildPhoneMenu();
  // The tool's answer to a probe: the title, and what the Phone menu says.
  void ShowProbeAnswer(const std::string& firstLine);
  void BuildWindow();
  // Builds the page at `index` in place of its stand-in, if not built yet.
  void BuildPage(std::size_t index);
  void OnIdle(wxIdleEvent& event);
  void OnQuit(wxCommandEvent& event);
  // Ctrl+PageUp and Ctrl+PageDown switch pages, Ctrl+Q ends the program.
  void OnKey(wxKeyEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnClickStatus(wxMouseEvent& event);

  Session session_;
  Runner runner_;
  wxNotebook* tabs_ = nullptr;
  wxTextCtrl* output_ = nullptr;
  std::array<Slot, kPageCount> slots_;
  bool toolConfigured_ = true;
  std::unique_ptr<PhoneStateField> phoneState_;
};

// The whole start-up up to the event loop. Returns the shown main window, or
// nullptr when the tool gave no answer (the not-found box has been shown and
// the window is gone). The commands are `host`'s.
MainFrame* StartUp(ToolHost& host);

}  // namespace quorvel
