#pragma once
#include "pages/page.h"
#include "runner/runner.h"

namespace quorvel {

// The network-monitor test and the Nokia service commands.
class AdvancedPage : public Page {
 public:
  AdvancedPage(wxNotebook* tabs, Runner& runner, Session& session);

 private:
  // Runs "gammu " + debug word + `rest` as a fresh command shown bare.
  void RunFreshBare(const wxString& rest);

  void NetMonitor(wxCommandEvent&);
  void NokiaGetOperator(wxCommandEvent&) { RunFreshBare(" --nokiagetoperatorname " + IntoOutput()); }
  void NokiaSetOperator(wxCommandEvent&);
  void NokiaNetMonitor36(wxCommandEvent&) { RunFreshBare(" --nokianetmonitor36 " + IntoOutput()); }
  void NokiaSetVibraLevel(wxCommandEvent&);
  void GetVoiceRecord(wxCommandEvent&);
  void GetFileSystem(wxCommandEvent&) { RunFreshBare(" --getfilesystem " + IntoOutput()); }
  void NokiaTests(wxCommandEvent&) { RunFreshBare(" --nokiaselftests " + IntoOutput()); }
  void NokiaSetPhoneMenus(wxCommandEvent&) { RunFreshBare(" --nokiasetphonemenus " + IntoOutput()); }
  void SendCommandLine(wxCommandEvent&);

  wxTextCtrl* testNumber_ = nullptr;
  wxTextCtrl* operatorName_ = nullptr;
  wxTextCtrl* vibraLevel_ = nullptr;
  wxTextCtrl* voiceRecord_ = nullptr;
  wxTextCtrl* commandLine_ = nullptr;
};

}  // namespace quorvel
