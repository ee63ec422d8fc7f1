/*
 * Builds the Advanced tab as buttons at fixed positions, each paired with a field where one is
 * needed. Each handler joins a tool option with what was typed next to it and hands the command to
 * the runner. The netmonitor test alone asks first, in a four-answer warning that shows the line
 * as it will run; the other commands run without a question.
 */
#include "pages/advanced_page.h"

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "core/logo/operator_name.h"
#include "app/accessible.h"
#include "boxes/four_answer_box.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

AdvancedPage::AdvancedPage(wxNotebook* tabs, Runner& runner, Session& session)
    : Page(tabs, "tabAdvanced", runner, session) {
  // The helper translates each caption at run time; wxTRANSLATE only marks the strings for
  // extraction. The "Netmonitor36" caption is not marked, but it still goes through
  // wxGetTranslation.
  const auto button = [this](const char* caption, wxPoint pos, wxSize size, const char* name,
                             void (AdvancedPage::*handler)(wxCommandEvent&)) {
    // Binds the given member handler on this page to the new button's click.
    MakeButton(this, wxGetTranslation(caption), pos, size, name)->Bind(wxEVT_BUTTON, handler, this);
  };
  button(wxTRANSLATE("Start test"), {10, 10}, {60, 40}, "NetMonitorButton", &AdvancedPage::NetMonitor);
  testNumber_ = Describe(MakeField(this, "", {80, 20}, {40, 20}, "NetMonitorTestText"), _("Netmonitor test number"));
  Describe(MakeField(this, "", {130, 20}, {80, 80}, "NetMonitorResultText"), _("Netmonitor results"));
  MakeLabel(this, _("Results visualization not yet implemented, \nplease send me GAMMU output."), {10, 100}, "DEBUG");
  MakeBox(this, _("Nokia"), {300, 5}, {300, 210}, "NokiaBox");
  const wxSize wide(120, 20);
  button(wxTRANSLATE("Get operator name"), {310, 20}, wide, "NokiaGetOperatorButton", &AdvancedPage::NokiaGetOperator);
  button(wxTRANSLATE("Set operator name"), {310, 45}, wide, "NokiaSetOperatorButton", &AdvancedPage::NokiaSetOperator);
  operatorName_ = Describe(MakeField(this, "", {440, 45}, {60, 20}, "NokiaSetOperatorName"),
                           _("Set operator name, network code and name"));
  button("Netmonitor36", {310, 70}, wide, "NokiaNetMonitor36Button", &AdvancedPage::NokiaNetMonitor36);
  button(wxTRANSLATE("Set vibra level"), {310, 95}, wide, "NokiaSetVibraLevelButton",
         &AdvancedPage::NokiaSetVibraLevel);
  vibraLevel_ = Describe(MakeField(this, "", {440, 95}, {30, 20}, "NokiaSetVibraLevelValue"), _("Vibra level"));
  button(wxTRANSLATE("Get voice record"), {310, 120}, wide, "NokiaGetVoiceRecordButton", &AdvancedPage::GetVoiceRecord);
  voiceRecord_ =
      Describe(MakeField(this, "", {440, 120}, {60, 20}, "NokiaGetVoiceRecordName"), _("Voice record location"));
  button(wxTRANSLATE("Get filesystem"), {310, 145}, wide, "NokiaGetFileSystemButton", &AdvancedPage::GetFileSystem);
  button(wxTRANSLATE("Tests"), {310, 170}, wide, "NokiaTestsButton", &AdvancedPage::NokiaTests);
  button(wxTRANSLATE("Set phone menus"), {310, 195}, wide, "NokiaSetPhoneMenusButton",
         &AdvancedPage::NokiaSetPhoneMenus);
  button(wxTRANSLATE("Send command line"), {70, 160}, wide, "SendCommandLineButton", &AdvancedPage::SendCommandLine);
  commandLine_ = Describe(MakeField(this, "", {10, 185}, {280, 20}, "SendCommandLineText"), _("Command line to send"));
}

// The warning shows the exact line; Yes and OK run it.
void AdvancedPage::NetMonitor(wxCommandEvent&) {
  // The option and the typed test number make up the command. ShownLine renders it at the
  // session's debug level, so the warning text matches the command that is passed to Run.
  const Command command = Command::Tool(" --nokianetmonitor " + Typed(testNumber_)).Shown(Command::Look::kBare);
  const wxString line = ShownLine(command, session_.DebugLevel());
  // Run is given the question as a callback, and GoesOn turns the box's answer into whether the
  // command goes ahead.
  runner_.Run(command, [this, &line] {
    return GoesOn(AskFourAnswers(
        Top(), _("WARNING! This commandline will be executed:") + "\n" + line + "\n " + _("ARE YOU SURE?"),
        _("Nokia netmonitor warning")));
  });
}

void AdvancedPage::NokiaSetOperator(wxCommandEvent&) {
  // Only the first line of the operator field is taken, and it passes through OperatorWords before
  // it follows the option.
  runner_.Run(Bare(" --nokiasetoperatorname " + OperatorWords(operatorName_->GetLineText(0))));
}

void AdvancedPage::NokiaSetVibraLevel(wxCommandEvent&) {
  // The option and the typed vibra level make one bare command.
  runner_.Run(Bare(" --nokiasetvibralevel " + Typed(vibraLevel_)));
}

void AdvancedPage::GetVoiceRecord(wxCommandEvent&) {
  // The typed location follows the option, as with the vibra level.
  runner_.Run(Bare(" --nokiagetvoicerecord " + Typed(voiceRecord_)));
}

// The user's own command line: what is typed follows the debug word.
void AdvancedPage::SendCommandLine(wxCommandEvent&) { runner_.Run(Bare(" " + Typed(commandLine_))); }

}  // namespace quorvel
