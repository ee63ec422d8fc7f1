#pragma once
// The "Connect phone" window: find a place where a phone may answer, test
// it with the tool, and keep the settings in the user's configuration. The
// steps' logic (gammu-detect output, configuration files, identify answers)
// is in the widget-free files beside this one; this is their window.
#include <functional>
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "core/connect/identify.h"
#include "core/connect/tool_config.h"

class wxButton;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace quorvel {

class PrivateFolder;
class Runner;

// The configuration file the tool reads first, from this process's
// environment (XDG_CONFIG_HOME, HOME).
std::string CurrentUserConfigPath();

// What the tool is set up to talk to, in one line for people: "No phone set
// up" (with the way to this window) when its last answer said it has no
// configuration, else the device, connection and model of the file it reads.
wxString DescribeSetUp(bool toolConfigured);

// Asks the tool for its version again, as the start-up probe does, but
// leaving the pane's answer file alone and showing nothing: the first line
// of its answer, or nothing when none came.
std::optional<std::string> ProbeAgain(Runner& runner);

class ConnectWindow : public wxDialog {
 public:
  struct Links {
    // Commands run here as every command does.
    Runner& runner;
    // Whether the tool's last answer said it has a configuration.
    std::function<bool()> toolConfigured;
    // Asks the tool again once the settings are kept, so that the main
    // window shows its new answer.
    std::function<void()> probeAgain;
    // Where device nodes are looked for.
    std::string devRoot = "/dev";
  };

  ConnectWindow(wxWindow* parent, Links links);
  ~ConnectWindow() override;

  // The settings as the fields hold them now.
  connect::PhoneSettings Settings() const;

 private:
  struct Found {
    std::string device, name, connection;
  };

  void BuildFind(wxSizer* top);
  void BuildTest(wxSizer* top);
  void BuildKeep(wxSizer* top);
  void FillList(const std::vector<Found>& detected);
  void ShowHint();
  void ShowNow(const wxString& extra = {});
  void SettingsChanged();
  void Relayout();

  void OnSearch();
  void OnPick();
  void OnTest();
  void OnKeep();
  // Asks the tool, as it runs on its own, which phone it talks to now: empty
  // when it is the kept one, else why not, in words for the user.
  wxString AskToolAgain();

  // Runs `program words` for an answer the program reads, into `folder`
  // (a private one): the answer's bytes and the exit status (-1 when not
  // known).
  struct ReadRun {
    bool ran = false;
    bool stopped = false;
    std::string answer;
    int status = -1;
  };
  ReadRun RunForAnswer(const std::string& folder, const wxString& program, const wxString& words);
  // Whether `folder` could be made; tells the user when not.
  bool Made(const PrivateFolder& folder);

  Links links_;
  std::vector<Found> found_;
  wxStaticText* now_ = nullptr;
  wxListBox* list_ = nullptr;
  wxStaticText* foundText_ = nullptr;
  wxTextCtrl* device_ = nullptr;
  wxChoice* connection_ = nullptr;
  wxStaticText* hint_ = nullptr;
  wxTextCtrl* model_ = nullptr;
  wxButton* test_ = nullptr;
  wxStaticText* result_ = nullptr;
  wxStaticText* next_ = nullptr;
  wxButton* keep_ = nullptr;
  wxStaticText* kept_ = nullptr;
  // The settings the last Test answered to; Keep takes exactly these.
  bool answered_ = false;
  bool testedOnce_ = false;  // a test or its answer is on show
  connect::PhoneSettings tested_;
  connect::PhoneIdentity identity_;
};

}  // namespace quorvel
