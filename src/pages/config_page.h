/*
 * Declares the configuration tab. Its handlers are bound to buttons, and most of them run one
 * fixed tool option inline. The out-of-line handlers read the typed text of the fields the members
 * point to. Those pointers start null and are set only by the constructor, so the handlers rely on
 * the page having been built first.
 */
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

  void GetDisplayStatus(wxCommandEvent&) { runner_.Run(Command::Tool(" --getdisplaystatus ")); }
  void GetProfile(wxCommandEvent&);
  void SetAutonetworkLogin(wxCommandEvent&) { runner_.Run(Command::Tool(" --setautonetworklogin ")); }
  void GetSecurityStatus(wxCommandEvent&) { runner_.Run(Command::Tool(" --getsecuritystatus ")); }
  void EnterSecurityCode(wxCommandEvent&);
  void GetFMStation(wxCommandEvent&);
  void GetDateTime(wxCommandEvent&) { runner_.Run(Command::Tool(" --getdatetime ")); }
  void SetDateTime(wxCommandEvent&) { runner_.Run(Command::Tool(" --setdatetime ")); }
  void GetAlarm(wxCommandEvent&) { runner_.Run(Command::Tool(" --getalarm ")); }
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
