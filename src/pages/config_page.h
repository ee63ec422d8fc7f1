#pragma once
#include <array>

#include "pages/page.h"
#include "runner/runner.h"

namespace quorvel {

// Display status, profiles, security, FM stations, clock and alarm.
class ConfigPage : public Page {
 public:
  ConfigPage(wxNotebook* tabs, Runner& runner, Session& session);

 private:
  // Runs "gammu " + debug word + `rest` as a command shown after the prefix.
  void RunShown(const wxString& rest);

  void GetDisplayStatus(wxCommandEvent&) { RunShown(" --getdisplaystatus " + IntoOutput()); }
  void GetProfile(wxCommandEvent&);
  void SetAutonetworkLogin(wxCommandEvent&) { RunShown(" --setautonetworklogin " + IntoOutput()); }
  void GetSecurityStatus(wxCommandEvent&) { RunShown(" --getsecuritystatus " + IntoOutput()); }
  void EnterSecurityCode(wxCommandEvent&);
  void GetFMStation(wxCommandEvent&);
  void GetDateTime(wxCommandEvent&) { RunShown(" --getdatetime " + IntoOutput()); }
  void SetDateTime(wxCommandEvent&) { RunShown(" --setdatetime " + IntoOutput()); }
  void GetAlarm(wxCommandEvent&) { RunShown(" --getalarm " + IntoOutput()); }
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
