#pragma once
#include "pages/page.h"

namespace quorvel {

// The network-monitor test and the Nokia service commands.
class AdvancedPage : public Page {
 public:
  AdvancedPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabAdvanced", "Advanced", runner) {}

  void Build() override;

 private:
  // Runs "gammu " + debug word + `rest` through variant D.
  void RunD(const wxString& rest);

  void NetMonitor(wxCommandEvent&);
  void NokiaGetOperator(wxCommandEvent&) { RunD(" --nokiagetoperatorname  > gammu.tmp"); }
  void NokiaSetOperator(wxCommandEvent&);
  void NokiaNetMonitor36(wxCommandEvent&) { RunD(" --nokianetmonitor36  > gammu.tmp"); }
  void NokiaSetVibraLevel(wxCommandEvent&);
  void GetVoiceRecord(wxCommandEvent&);
  void GetFileSystem(wxCommandEvent&) { RunD(" --getfilesystem  > gammu.tmp"); }
  void NokiaTests(wxCommandEvent&) { RunD(" --nokiaselftests  > gammu.tmp"); }
  void NokiaSetPhoneMenus(wxCommandEvent&) { RunD(" --nokiasetphonemenus  > gammu.tmp"); }
  void SendCommandLine(wxCommandEvent&);

  wxTextCtrl* testNumber_ = nullptr;
  wxTextCtrl* operatorName_ = nullptr;
  wxTextCtrl* vibraLevel_ = nullptr;
  wxTextCtrl* voiceRecord_ = nullptr;
  wxTextCtrl* commandLine_ = nullptr;
};

}  // namespace quorvel
