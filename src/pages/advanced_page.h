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
  // The page's commands show their line alone and start without the last answer.
  static Command Bare(const wxString& words) { return Command::Tool(words).Shown(Command::Look::kBare).Fresh(); }

  void NetMonitor(wxCommandEvent&);
  void NokiaGetOperator(wxCommandEvent&) { runner_.Run(Bare(" --nokiagetoperatorname ")); }
  void NokiaSetOperator(wxCommandEvent&);
  void NokiaNetMonitor36(wxCommandEvent&) { runner_.Run(Bare(" --nokianetmonitor36 ")); }
  void NokiaSetVibraLevel(wxCommandEvent&);
  void GetVoiceRecord(wxCommandEvent&);
  void GetFileSystem(wxCommandEvent&) { runner_.Run(Bare(" --getfilesystem ")); }
  void NokiaTests(wxCommandEvent&) { runner_.Run(Bare(" --nokiaselftests ")); }
  void NokiaSetPhoneMenus(wxCommandEvent&) { runner_.Run(Bare(" --nokiasetphonemenus ")); }
  void SendCommandLine(wxCommandEvent&);

  wxTextCtrl* testNumber_ = nullptr;
  wxTextCtrl* operatorName_ = nullptr;
  wxTextCtrl* vibraLevel_ = nullptr;
  wxTextCtrl* voiceRecord_ = nullptr;
  wxTextCtrl* commandLine_ = nullptr;
};

}  // namespace quorvel
