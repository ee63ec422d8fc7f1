#pragma once
#include <array>

#include "pages/page.h"

namespace quorvel {

// Display status, profiles, security, FM stations, clock and alarm.
class ConfigPage : public Page {
 public:
  ConfigPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabConfig", "Phone config", runner) {}

  void Build() override;

 private:
  // Runs "gammu " + debug word + `rest` as a command shown after the prefix.
  void RunShown(const wxString& rest);

  void GetDisplayStatus(wxCommandEvent&) { RunShown(" --getdisplaystatus  > gammu.tmp"); }
  void GetProfile(wxCommandEvent&);
  void SetAutonetworkLogin(wxCommandEvent&) { RunShown(" --setautonetworklogin  > gammu.tmp"); }
  void GetSecurityStatus(wxCommandEvent&) { RunShown(" --getsecuritystatus  > gammu.tmp"); }
  void EnterSecurityCode(wxCommandEvent&);
  void GetFMStation(wxCommandEvent&);
  void GetDateTime(wxCommandEvent&) { RunShown(" --getdatetime  > gammu.tmp"); }
  void SetDateTime(wxCommandEvent&) { RunShown(" --setdatetime  > gammu.tmp"); }
  void GetAlarm(wxCommandEvent&) { RunShown(" --getalarm  > gammu.tmp"); }
  void SetAlarm(wxCommandEvent&);

  wxTextCtrl* profileStart_ = nullptr;
  wxTextCtrl* profileStop_ = nullptr;
  wxTextCtrl* securityCode_ = nullptr;
  std::array<wxRadioButton*, 4> codeTypes_{};
  wxTextCtrl* fmStart_ = nullptr;
  wxTextCtrl* fmStop_ = nullptr;
  wxTextCtrl* alarmHour_ = nullptr;
  wxTextCtrl* alarmMinute_ = nullptr;
};

}  // namespace quorvel
