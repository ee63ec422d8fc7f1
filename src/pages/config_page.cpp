/*
 * Builds the configuration tab and runs one tool command per button. The constructor adds each
 * button from a Row whose member-function handler is bound to this page. Most handlers pass the
 * typed field values to the runner as they stand. EnterSecurityCode alone checks its input: it
 * sends nothing without a typed code, and it hands the code over only through the tool's standard
 * input, while every shown copy of the command is masked.
 */
#include "pages/config_page.h"

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/quote.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

ConfigPage::ConfigPage(wxNotebook* tabs, Runner& runner, Session& session) : Page(tabs, "tabConfig", runner, session) {
  struct Row {
    const char* caption;
    wxPoint pos;
    const char* name;
    void (ConfigPage::*handler)(wxCommandEvent&);
  };
  // Binding a member-function pointer together with `this` calls the handler on this page.
  const auto button = [this](const Row& row) {
    MakeButton(this, wxGetTranslation(row.caption), row.pos, wxDefaultSize, row.name)
        ->Bind(wxEVT_BUTTON, row.handler, this);
  };
  button({wxTRANSLATE("Get display status"), {10, 10}, "GetDisplayButton", &ConfigPage::GetDisplayStatus});
  button({wxTRANSLATE("Get profile"), {10, 55}, "GetProfileButton", &ConfigPage::GetProfile});
  wxStaticText* profileLabels = MakeLabel(this, _("From   to"), {105, 40}, "GetProfileLabels");
  profileStart_ =
      Describe(MakeField(this, "1", {100, 55}, {30, 20}, "GetProfileStartText"), _("Get profile, from"), profileLabels);
  profileStop_ =
      Describe(MakeField(this, "1", {140, 55}, {30, 20}, "GetProfileStopText"), _("Get profile, to"), profileLabels);
  button({wxTRANSLATE("Set auto network login"),
          {10, 100},
          "SetAutonetworkLoginButton",
          &ConfigPage::SetAutonetworkLogin});
  button({wxTRANSLATE("Get security status"), {10, 145}, "GetSecurityStatusButton", &ConfigPage::GetSecurityStatus});
  // The caption marked with wxTRANSLATE is the lookup key for its translation, so changing the
  // English text loses the existing translations.
  button({wxTRANSLATE("Eneter security code"), {10, 180}, "EnterSecurityCodeButton", &ConfigPage::EnterSecurityCode});
  // wxTE_PASSWORD hides the typed characters in the field itself.
  securityCode_ =
      Describe(MakeField(this, "", {130, 180}, {40, 20}, "EnterSecurityStatusText", wxTE_PASSWORD), _("Security code"));
  // types, typeNames and typeX run parallel to codeTypes_, four entries each. Each radio's label
  // is the word the tool receives, and PIN starts selected.
  const char* types[] = {"PIN", "PIN2", "PUK", "PUK2"};
  const char* typeNames[] = {"EnterSecurityRadioPIN", "EnterSecurityRadioPIN2", "EnterSecurityRadioPUK",
                             "EnterSecurityRadioPUK2"};
  const int typeX[] = {10, 60, 110, 160};
  for (std::size_t i = 0; i < codeTypes_.size(); ++i) {
    codeTypes_[i] = MakeRadio(this, types[i], {typeX[i], 200}, typeNames[i]);
    if (i == 0) codeTypes_[0]->SetValue(true);
  }
  button({wxTRANSLATE("Get FM station"), {200, 10}, "GetFMStationButton", &ConfigPage::GetFMStation});
  // A single "From   to" label describes both fields of the pair.
  wxStaticText* fmLabels = MakeLabel(this, _("From   to"), {296, 2}, "GetFMLabels");
  fmStart_ = Describe(MakeField(this, "1", {295, 15}, {30, 20}, "GetFMStartText"), _("Get FM station, from"), fmLabels);
  fmStop_ = Describe(MakeField(this, "1", {325, 15}, {30, 20}, "GetFMStopText"), _("Get FM station, to"), fmLabels);
  button({wxTRANSLATE("Get phone date/time from phone"), {200, 55}, "GetDateTimeButton", &ConfigPage::GetDateTime});
  button({wxTRANSLATE("Set phone to PC date/time"), {200, 100}, "SetDateTimeButton", &ConfigPage::SetDateTime});
  button({wxTRANSLATE("Get phone alarm"), {200, 145}, "GetAlarmButton", &ConfigPage::GetAlarm});
  button({wxTRANSLATE("Set phone alarm to "), {200, 180}, "SetAlarmButton", &ConfigPage::SetAlarm});
  wxStaticText* hour = MakeLabel(this, "H", {315, 186}, "SetAlarmHourLabel");
  alarmHour_ =
      Describe(MakeField(this, "00", {325, 183}, {30, 20}, "SetAlarmHourInput"), _("Set phone alarm to, hour"), hour);
  wxStaticText* minute = MakeLabel(this, "M", {358, 186}, "SetAlarmMinLabel");
  alarmMinute_ = Describe(MakeField(this, "00", {368, 183}, {30, 20}, "SetAlarmMinInput"),
                          _("Set phone alarm to, minute"), minute);
}

void ConfigPage::GetProfile(wxCommandEvent&) {
  // Example: fields "1" and "3" give " --getprofile 1 3".
  runner_.Run(Command::Tool(" --getprofile " + Typed(profileStart_) + " " + Typed(profileStop_)));
}

void ConfigPage::GetFMStation(wxCommandEvent&) {
  runner_.Run(Command::Tool(" --getfmstation " + Typed(fmStart_) + " " + Typed(fmStop_)));
}

void ConfigPage::SetAlarm(wxCommandEvent&) {
  runner_.Run(Command::Tool(" --setalarm " + Typed(alarmHour_) + " " + Typed(alarmMinute_)));
}

// The shell gets the code; the status bar, the last command and everything
// else see one asterisk per typed character. Nothing keeps the code.
void ConfigPage::EnterSecurityCode(wxCommandEvent&) {
  const std::size_t selected = SelectedIn(codeTypes_);
  // With no radio selected, the type word is empty.
  const wxString type = selected < codeTypes_.size() ? codeTypes_[selected]->GetLabel() : wxString();
  // Only the field's first line is read.
  const wxString code = securityCode_->GetLineText(0);
  // A wrong code costs one of the few tries a SIM allows before it wants
  // the PUK: nothing goes to the phone until a code is typed.
  if (IsBlank(code)) {
    wxMessageBox(wxString::Format(_("Type the %s code in the field beside the button first. Nothing was sent to "
                                    "the phone."),
                                  type),
                 _("Security code"), wxOK | wxICON_INFORMATION, Top());
    securityCode_->SetFocus();
    return;
  }
  // The masked text starts with the same head, so the shown command differs only in the code. For
  // example, code "1234" shows as "--entersecuritycode  PIN ****". The trailing newline ends the
  // line the tool reads.
  const wxString head = " --entersecuritycode  " + type + " ";
  // The code goes through the tool's standard input ("-" in its place), so
  // no process's argument list ever holds it.
  runner_.Run(Command::Tool(head + "-").Masked(head + wxString('*', code.length())).Input(code.utf8_string() + "\n"));
}

}  // namespace quorvel
