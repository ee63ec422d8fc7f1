/*
 * Drives the main window's three pages through their named controls. For each press it checks the
 * command line shown in the status bar, the one kept as the last command, the shell line and
 * argument vector recorded for the tool call, and the output pane against the gammu.tmp file the
 * line writes. Most tests are tables of rows that type into fields, choose radio buttons, press a
 * button and compare. The debug word chosen in one row stays chosen for later ones, so row order
 * matters. Other tests answer the real confirmation box by clicks and keys, check that the
 * security code is masked outside the shell, and check that every control sits at its place.
 */
#include <gtk/gtk.h>

#include <functional>
#include <map>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/fixture.h"

namespace quorvel::test {
namespace {

class PagesTest : public StartedGuiTest {
 protected:
  // The shell line of the most recent tool call recorded by the fixture.
  std::string LastShellLine() const { return LastCall().shell; }
  // Its argument vector: args[0] is gammu, args[1] the debug word and args[2] the option.
  std::vector<std::string> LastArgs() const { return LastCall().args; }
};

// One row a button: what is typed or chosen first, the line shown and run.
TEST_F(PagesTest, EveryButtonRunsItsLine) {
  // A press with the field values it needs; prefix is the status-bar text that comes before the
  // line.
  struct Row {
    const char* button;
    std::map<wxString, wxString> fields;
    const char* debug;  // radio to choose first, or nullptr
    const char* prefix;
    const char* line;
  };
  // Three blanks follow the colon on these rows. Identify's row uses two blanks, and the Nokia and
  // command-line rows have no prefix at all.
  const char* three = "GAMMU command line:   ";
  const Row rows[] = {
      {"button", {}, nullptr, "GAMMU command line:  ", "gammu nothing --identify > gammu.tmp"},
      {"GetDisplayButton", {}, nullptr, three, "gammu nothing --getdisplaystatus  > gammu.tmp"},
      {"GetProfileButton", {}, nullptr, three, "gammu nothing --getprofile 1 1 > gammu.tmp"},
      {"GetProfileButton",
       {{"GetProfileStartText", "2"}, {"GetProfileStopText", "4"}},
       nullptr,
       three,
       "gammu nothing --getprofile 2 4 > gammu.tmp"},
      {"SetAutonetworkLoginButton", {}, nullptr, three, "gammu nothing --setautonetworklogin  > gammu.tmp"},
      {"GetSecurityStatusButton", {}, nullptr, three, "gammu nothing --getsecuritystatus  > gammu.tmp"},
      {"GetFMStationButton", {}, nullptr, three, "gammu nothing --getfmstation 1 1 > gammu.tmp"},
      {"GetFMStationButton",
       {{"GetFMStartText", ""}, {"GetFMStopText", ""}},
       nullptr,
       three,
       "gammu nothing --getfmstation   > gammu.tmp"},
      {"GetDateTimeButton", {}, nullptr, three, "gammu nothing --getdatetime  > gammu.tmp"},
      {"SetDateTimeButton", {}, nullptr, three, "gammu nothing --setdatetime  > gammu.tmp"},
      {"GetAlarmButton", {}, nullptr, three, "gammu nothing --getalarm  > gammu.tmp"},
      {"SetAlarmButton", {}, nullptr, three, "gammu nothing --setalarm 00 00 > gammu.tmp"},
      {"SetAlarmButton",
       {{"SetAlarmHourInput", "7 30"}},
       nullptr,
       three,
       "gammu nothing --setalarm 7 30 00 > gammu.tmp"},
      {"NokiaGetOperatorButton", {}, nullptr, "", "gammu nothing --nokiagetoperatorname  > gammu.tmp"},
      {"NokiaSetOperatorButton",
       {{"NokiaSetOperatorName", "222 88"}},
       nullptr,
       "",
       "gammu nothing --nokiasetoperatorname '222 88' > gammu.tmp"},
      {"NokiaNetMonitor36Button", {}, nullptr, "", "gammu nothing --nokianetmonitor36  > gammu.tmp"},
      {"NokiaSetVibraLevelButton",
       {{"NokiaSetVibraLevelValue", "20"}},
       nullptr,
       "",
       "gammu nothing --nokiasetvibralevel 20 > gammu.tmp"},
      {"NokiaGetVoiceRecordButton",
       {{"NokiaGetVoiceRecordName", "1"}},
       nullptr,
       "",
       "gammu nothing --nokiagetvoicerecord 1 > gammu.tmp"},
      {"NokiaGetFileSystemButton", {}, nullptr, "", "gammu nothing --getfilesystem  > gammu.tmp"},
      {"NokiaTestsButton", {}, nullptr, "", "gammu nothing --nokiaselftests  > gammu.tmp"},
      {"NokiaSetPhoneMenusButton", {}, nullptr, "", "gammu nothing --nokiasetphonemenus  > gammu.tmp"},
      {"SendCommandLineButton", {}, nullptr, "", "gammu nothing  > gammu.tmp"},
      {"SendCommandLineButton",
       {{"SendCommandLineText", "--getprofile 1  2"}},
       nullptr,
       "",
       "gammu nothing --getprofile 1  2 > gammu.tmp"},
      // The debug word chosen once goes on every page's lines.
      {"button", {}, "Debug[2]", "GAMMU command line:  ", "gammu text --identify > gammu.tmp"},
      {"GetAlarmButton", {}, "Debug[3]", three, "gammu textall --getalarm  > gammu.tmp"},
      {"NokiaTestsButton", {}, "Debug[5]", "", "gammu binary --nokiaselftests  > gammu.tmp"},
      {"GetProfileButton", {}, "Debug[1]", three, "gammu nothing --getprofile 1 1 > gammu.tmp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The last row expects "1 1" again after the "2 4" row, so the values set for one row must not
    // remain for the next.
    WithFields(row.fields, [&] {
      // The chosen debug word then shows up in the line: Debug[2] gives "text", Debug[3]
      // "textall", Debug[5] "binary" and Debug[1] "nothing".
      if (row.debug) Choose(row.debug);
      Press(row.button);
    });
    // The status bar shows the prefix followed by the same line that was run.
    EXPECT_EQ(Status(), wxString(row.prefix) + row.line);
    EXPECT_EQ(frame_->GetRunner().Cli(), row.line);
    EXPECT_EQ(LastShellLine(), row.line);
    // The pane must hold exactly what the command wrote to gammu.tmp, read as UTF-8.
    EXPECT_EQ(Pane(), wxString::FromUTF8(ReadBytes(Path("gammu.tmp"))));
  }
}

TEST_F(PagesTest, TypedShellCharactersReachTheToolLiterally) {
  // A field, the button that uses it, the text typed, the line expected, and the arguments the
  // tool must receive.
  struct Row {
    const char* field;
    const char* button;
    const char* typed;
    const char* line;
    std::vector<std::string> args;  // after gammu, the debug word and the option
  };
  // Shell characters come out quoted in the shown line and as plain arguments. "--x; touch ..."
  // splits at blanks into "--x;" at args[2] plus four more, and "1 >pwned" gives "1" and ">pwned",
  // with the default stop value 1 after them.
  const Row rows[] = {
      {"NokiaSetOperatorName",
       "NokiaSetOperatorButton",
       "AT&T",
       "gammu nothing --nokiasetoperatorname 'AT&T' > gammu.tmp",
       {"AT&T"}},
      {"SendCommandLineText",
       "SendCommandLineButton",
       "--x; touch pwned $(touch pwned2)",
       "gammu nothing '--x;' touch pwned '$(touch' 'pwned2)' > gammu.tmp",
       {"touch", "pwned", "$(touch", "pwned2)"}},
      {"GetProfileStartText",
       "GetProfileButton",
       "1 >pwned",
       "gammu nothing --getprofile 1 '>pwned' 1 > gammu.tmp",
       {"1", ">pwned", "1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    Type(row.field, row.typed);
    Press(row.button);
    EXPECT_EQ(frame_->GetRunner().Cli(), row.line);
    EXPECT_EQ(LastShellLine(), row.line);
    const auto args = LastArgs();
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), row.args);
  }
  // Had a shell run the typed text as commands, these files would exist in the test folder.
  EXPECT_FALSE(Exists(Path("pwned")));
  EXPECT_FALSE(Exists(Path("pwned2")));
}

// One value, one argument: what the tool receives, argument by argument.
TEST_F(PagesTest, OperatorNameGoesAsCodeAndName) {
  struct Row {
    const char* typed;
    std::vector<std::string> args;  // after gammu, the debug word and the option
  };
  // A code of three digits, a blank and two or three digits goes as one argument and the rest as a
  // second one, with the blanks between them collapsed: "230 01   Tour Net" gives "230 01" and
  // "Tour Net". Empty or blank-only input gives no arguments at all.
  const Row rows[] = {
      {"230 01 Tour Net", {"230 01", "Tour Net"}},
      {"230 01   Tour Net", {"230 01", "Tour Net"}},
      {"302 130 Big Net", {"302 130", "Big Net"}},
      {"230 01 AT&T $HOME", {"230 01", "AT&T $HOME"}},
      {"230 01", {"230 01"}},
      {"", {}},
      {"   ", {}},
      // Anything else goes as typed, blanks separating.
      {"23001 Tour", {"23001", "Tour"}},
      {"230 1 Tour", {"230", "1", "Tour"}},
      {"230 01x", {"230", "01x"}},
      {"Tour Net", {"Tour", "Net"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    Type("NokiaSetOperatorName", row.typed);
    Press("NokiaSetOperatorButton");
    const auto args = LastArgs();
    ASSERT_GE(args.size(), 3u);
    // The option always comes third; only what follows it depends on the input.
    EXPECT_EQ(args[2], "--nokiasetoperatorname");
    EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), row.args);
  }
  Type("NokiaSetOperatorName", "230 01 Tour Net");
  Press("NokiaSetOperatorButton");
  // Each of the two arguments is quoted in the shell line, and this page's status shows that line
  // with no prefix.
  EXPECT_EQ(LastShellLine(), "gammu nothing --nokiasetoperatorname '230 01' 'Tour Net' > gammu.tmp");
  EXPECT_EQ(Status(), "gammu nothing --nokiasetoperatorname '230 01' 'Tour Net' > gammu.tmp");
}

TEST_F(PagesTest, StartsWithTheFirstButtonOfEachGroupAndItsWord) {
  // The first button of each group starts chosen; Reset[1] and Reset[6] head the two separate
  // reset groups.
  for (const char* name : {"Debug[1]", "Reset[1]", "Reset[6]", "EnterSecurityRadioPIN"})
    EXPECT_TRUE(Find<wxRadioButton>(name)->GetValue()) << name;
  EXPECT_EQ(frame_->GetSession().DebugLevel(), "nothing");
  EXPECT_EQ(Find<wxRadioButton>("Debug[1]")->GetLabel(), "Nothing");
  // An empty code field: one click must not spend one of the SIM's tries.
  EXPECT_EQ(Find<wxTextCtrl>("EnterSecurityStatusText")->GetValue(), "");
  // The password flag keeps the typed code hidden in the field itself.
  EXPECT_TRUE(Find<wxTextCtrl>("EnterSecurityStatusText")->HasFlag(wxTE_PASSWORD));
}

TEST_F(PagesTest, RadioGroupsAreIndependent) {
  // Presses a reset button, lets the box answer OK, and returns the last command, which gives the
  // word of the chosen reset type.
  const auto settingsLine = [&] {
    wxTEST_DIALOG(Press("ResetSettingsButton"), wxExpectModal<FourAnswerBox>(wxOK));
    return frame_->GetRunner().Cli();
  };
  const auto phoneLine = [&] {
    wxTEST_DIALOG(Press("ResetPhoneButton"), wxExpectModal<FourAnswerBox>(wxOK));
    return frame_->GetRunner().Cli();
  };
  // Reset[7] belongs to the phone-reset group, so the settings group keeps Reset[1] and the debug
  // group keeps Debug[1].
  Choose("Reset[7]");
  EXPECT_TRUE(Find<wxRadioButton>("Reset[1]")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("Debug[1]")->GetValue());
  EXPECT_EQ(settingsLine(), "gammu nothing --resetphonesettings PHONE > gammu.tmp");
  EXPECT_EQ(phoneLine(), "gammu nothing --reset HARD > gammu.tmp");
  Choose("Reset[4]");
  EXPECT_TRUE(Find<wxRadioButton>("Reset[7]")->GetValue());
  EXPECT_EQ(settingsLine(), "gammu nothing --resetphonesettings ALL > gammu.tmp");
  EXPECT_EQ(phoneLine(), "gammu nothing --reset HARD > gammu.tmp");
  // Debug[4] turns the debug word into "errors", while both other groups keep their choices.
  Choose("Debug[4]");
  EXPECT_TRUE(Find<wxRadioButton>("Reset[4]")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("EnterSecurityRadioPIN")->GetValue());
  EXPECT_EQ(settingsLine(), "gammu errors --resetphonesettings ALL > gammu.tmp");
  // Choosing the selected button again keeps its word.
  Choose("Reset[4]");
  EXPECT_EQ(settingsLine(), "gammu errors --resetphonesettings ALL > gammu.tmp");
}

// Both boxes mean their words, answered through the real box as a user
// answers it: Yes and OK go on; No, Cancel, Escape, the close box and Enter
// (No is the default) stop, and stopping changes nothing.
TEST_F(PagesTest, ConfirmationBoxesMeanTheirWords) {
  // One way to answer the box, and whether the command must then run.
  struct Answer {
    const char* what;
    std::function<void(FourAnswerBox&)> act;
    bool runs;
  };
  // Sends the button's click event straight to it by its id, as a click would.
  const auto click = [](wxWindowID id) {
    return [id](FourAnswerBox& box) {
      wxWindow* button = box.FindWindow(id);
      wxCommandEvent event(wxEVT_BUTTON, id);
      event.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(event);
    };
  };
  // Sends a real keystroke through the input simulator to the window that has the focus.
  const auto key = [](int code) { return [code](FourAnswerBox&) { wxUIActionSimulator().Char(code); }; };
  const Answer answers[] = {
      {"Yes", click(wxID_YES), true},     {"No", click(wxID_NO), false},
      {"OK", click(wxID_OK), true},       {"Cancel", click(wxID_CANCEL), false},
      {"Escape", key(WXK_ESCAPE), false}, {"close box", [](FourAnswerBox& box) { box.Close(); }, false},
      {"Enter", key(WXK_RETURN), false},
  };
  struct Box {
    const char* button;
    const char* line;
    const char* status;
  };
  const Box boxes[] = {
      {"ResetSettingsButton", "gammu nothing --resetphonesettings PHONE > gammu.tmp",
       "gammu nothing --resetphonesettings PHONE > gammu.tmp"},
      {"ResetPhoneButton", "gammu nothing --reset SOFT > gammu.tmp", "gammu nothing --reset SOFT > gammu.tmp"},
      {"NetMonitorButton", "gammu nothing --nokianetmonitor 1 > gammu.tmp",
       "gammu nothing --nokianetmonitor 1 > gammu.tmp"},
  };
  // The net monitor command takes its test number from this field.
  Type("NetMonitorTestText", "1");
  for (const Box& box : boxes) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(wxString::Format("%s, %s", box.button, answer.what));
      Press("button");  // Identify: the last command and the status before the box
      const wxString cli = frame_->GetRunner().Cli(), status = Status();
      // Known output in the pane, so a stopped run can be seen to leave it alone.
      frame_->OutputText()->ChangeValue("earlier output");
      const std::size_t calls = Calls().size();
      wxTimer act, stop;
      bool shown = false;
      // Press blocks inside the box's modal loop, so the answer must come from a timer. The
      // handler tries again every 50 ms until the box is up and modal.
      act.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* shownBox = dynamic_cast<FourAnswerBox*>(wxWindow::FindWindowByName("FourAnswerBox"));
        if (!shownBox || !shownBox->IsModal()) {
          act.StartOnce(50);
          return;
        }
        shown = true;
        shownBox->Raise();
        // Focus is put on No so that keys land inside the box.
        shownBox->NoButton()->SetFocus();
        // Keys go to the window under the pointer on a bare X server.
        wxUIActionSimulator().MouseMove(shownBox->GetScreenRect().GetPosition() + wxPoint(5, 5));
        answer.act(*shownBox);
      });
      // Should the answer not end the box, end it so the run goes on.
      stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (auto* left = dynamic_cast<FourAnswerBox*>(wxWindow::FindWindowByName("FourAnswerBox"))) left->EndModal(-1);
      });
      // The answer starts after 300 ms; the fallback ends the box after 5000.
      act.StartOnce(300);
      stop.StartOnce(5000);
      Press(box.button);
      // Stopped once Press returns, so the fallback cannot end a box shown in a later round.
      stop.Stop();
      // shown confirms that the box really appeared, so a stop without the box cannot pass.
      EXPECT_TRUE(shown);
      // A run adds exactly one call and shows that line. A stop leaves the calls, the pane, the
      // last command and the status as they were.
      if (answer.runs) {
        EXPECT_EQ(Calls().size(), calls + 1);
        EXPECT_EQ(LastShellLine(), box.line);
        EXPECT_EQ(frame_->GetRunner().Cli(), box.line);
        EXPECT_EQ(Status(), box.status);
        EXPECT_EQ(Pane(), wxString::FromUTF8(ReadBytes(Path("gammu.tmp"))));
      } else {
        EXPECT_EQ(Calls().size(), calls);
        EXPECT_EQ(Pane(), "earlier output");
        EXPECT_EQ(frame_->GetRunner().Cli(), cli);
        EXPECT_EQ(Status(), status);
      }
    }
  }
}

// What the boxes say; the reset types reach the tool as chosen.
TEST_F(PagesTest, ConfirmationBoxesShowTheirWarning) {
  // Identify sets a known last command, which the canceled boxes below must leave unchanged.
  Press("button");
  wxString message;
  // The captured message holds the title and the text, with a '|' between them.
  wxTEST_DIALOG(Press("ResetSettingsButton"), wxExpectModal<FourAnswerBox>(wxCANCEL, &message));
  EXPECT_EQ(message, "Phone reset warning|WARNING! PHONE IS GOING TO BE RESET! ARE YOU SURE?");
  wxTEST_DIALOG(Press("ResetPhoneButton"), wxExpectModal<FourAnswerBox>(wxNO, &message));
  EXPECT_EQ(message, "Phone reset warning|WARNING! PHONE IS GOING TO BE RESET! ARE YOU SURE?");
  // The warning shows the command about to run; the test field is empty here, so two blanks follow
  // the option.
  wxTEST_DIALOG(Press("NetMonitorButton"), wxExpectModal<FourAnswerBox>(wxCANCEL, &message));
  EXPECT_EQ(message,
            "Nokia netmonitor warning|WARNING! This commandline will be executed:\n"
            "gammu nothing --nokianetmonitor  > gammu.tmp\n ARE YOU SURE?");
  EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --identify > gammu.tmp");

  // Reset[5] gives FACTORY and Reset[7] gives HARD on the tool's line.
  Choose("Reset[5]");
  wxTEST_DIALOG(Press("ResetSettingsButton"), wxExpectModal<FourAnswerBox>(wxYES));
  EXPECT_EQ(LastShellLine(), "gammu nothing --resetphonesettings FACTORY > gammu.tmp");
  Choose("Reset[7]");
  wxTEST_DIALOG(Press("ResetPhoneButton"), wxExpectModal<FourAnswerBox>(wxOK));
  EXPECT_EQ(LastShellLine(), "gammu nothing --reset HARD > gammu.tmp");
  EXPECT_EQ(Pane(), "") << "a reset is silent, as the tool's";
}

// The shell gets the code; nothing on screen, in the last command or in any
// file of the program shows it.
TEST_F(PagesTest, SecurityCodeIsMaskedEverywhereButTheShell) {
  // The radio for the code type, the typed code, the line shown and the line run.
  struct Row {
    const char* type;
    const char* code;
    const char* shown;
    const char* run;
  };
  // Each typed character shows as one '*', blanks included: "56 78" is five characters, so five
  // stars. The shell line has '-' in the code's place, so the code itself never appears in it.
  const Row rows[] = {
      {"EnterSecurityRadioPUK2", "12345678", "gammu nothing --entersecuritycode  PUK2 ******** > gammu.tmp",
       "gammu nothing --entersecuritycode  PUK2 - > gammu.tmp"},
      {"EnterSecurityRadioPIN2", "56 78", "gammu nothing --entersecuritycode  PIN2 ***** > gammu.tmp",
       "gammu nothing --entersecuritycode  PIN2 - > gammu.tmp"},
      {"EnterSecurityRadioPIN", "1234", "gammu nothing --entersecuritycode  PIN **** > gammu.tmp",
       "gammu nothing --entersecuritycode  PIN - > gammu.tmp"},
  };
  // The status bar's accessible name is what screen readers get, so it must be masked as well.
  AtkObject* atk = gtk_widget_get_accessible(frame_->GetStatusBar()->GetHandle());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Find<wxRadioButton>(row.type)->SetValue(true);
    Type("EnterSecurityStatusText", row.code);
    Press("EnterSecurityCodeButton");
    EXPECT_EQ(Status(), wxString("GAMMU command line:   ") + row.shown);
    EXPECT_STREQ(atk_object_get_name(atk), (std::string("GAMMU command line:   ") + row.shown).c_str());
    EXPECT_EQ(frame_->GetRunner().Cli(), row.shown);
    EXPECT_EQ(LastShellLine(), row.run);
    // The last-command box shows the masked line too.
    wxTEST_DIALOG(
        frame_->GetRunner().ShowLastCommand(),
        ExpectMessage(wxString("Last GAMMU command line:\n\n") + row.shown, "Gammu command line", wxICON_INFORMATION));
  }
  EXPECT_EQ(Pane(), "") << "an accepted code is silent, as the tool's";
  // No code typed: it is asked for, and nothing reaches the tool.
  const std::size_t calls = Calls().size();
  const wxString status = Status();
  // An empty code and a blank-only code are both refused with the same message, and no call is
  // made.
  for (const char* empty : {"", "  "}) {
    Type("EnterSecurityStatusText", empty);
    wxTEST_DIALOG(
        Press("EnterSecurityCodeButton"),
        ExpectMessage("Type the PIN code in the field beside the button first. Nothing was sent to the phone.",
                      "Security code", wxICON_INFORMATION));
  }
  // The refusals added no calls and did not change the status.
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(Status(), status);
  // The pane shows the tool's answer to a security-status query.
  Press("GetSecurityStatusButton");
  EXPECT_EQ(Pane(), "Nothing to enter.\n");
  // Only the simulator's phone (a test tool) may hold it.
  EXPECT_NE(std::system(("grep -rl --exclude-dir=phone 12345678 '" + dir_ + "'").c_str()), 0);
}

// Every control of the three pages at its place, with its caption.
TEST_F(PagesTest, ControlsSitWhereTheLayoutPutsThem) {
  struct Row {
    const char* name;
    wxPoint pos;
    wxSize size;  // wxDefaultSize: the toolkit's
    const char* caption;
  };
  // wxDefaultSize leaves the size to the toolkit, so it is not checked; a null caption skips the
  // label check.
  const wxSize d = wxDefaultSize;
  const Row rows[] = {
      {"BoxPhoneSpecs", {300, 10}, {300, 150}, "Phone specs"},
      {"button", {415, 165}, d, "Identify"},
      {"BoxDebug", {10, 10}, {110, 130}, "Gammu debug level"},
      {"Debug[1]", {30, 30}, d, "Nothing"},
      {"Debug[5]", {30, 110}, d, "binary"},
      {"PanelReset", {135, 10}, {115, 130}, ""},
      {"Reset[1]", {10, 20}, d, "PHONE"},
      {"Reset[5]", {10, 100}, d, "FACTORY"},
      {"ResetSettingsButton", {63, 40}, {40, 40}, "GO!"},
      {"PanelResetPhone", {135, 140}, {115, 130}, ""},
      {"Reset[6]", {10, 15}, d, "SOFT"},
      {"Reset[7]", {10, 35}, d, "HARD"},
      {"ResetPhoneButton", {65, 17}, {40, 35}, "GO!"},
      {"GetDisplayButton", {10, 10}, d, "Get display status"},
      {"GetProfileButton", {10, 55}, d, "Get profile"},
      {"GetProfileLabels", {105, 40}, d, "From   to"},
      {"GetProfileStartText", {100, 55}, {30, 20}, nullptr},
      {"GetProfileStopText", {140, 55}, {30, 20}, nullptr},
      {"SetAutonetworkLoginButton", {10, 100}, d, "Set auto network login"},
      {"GetSecurityStatusButton", {10, 145}, d, "Get security status"},
      {"EnterSecurityCodeButton", {10, 180}, d, "Eneter security code"},
      {"EnterSecurityStatusText", {130, 180}, {40, 20}, nullptr},
      {"EnterSecurityRadioPIN", {10, 200}, d, "PIN"},
      {"EnterSecurityRadioPIN2", {60, 200}, d, "PIN2"},
      {"EnterSecurityRadioPUK", {110, 200}, d, "PUK"},
      {"EnterSecurityRadioPUK2", {160, 200}, d, "PUK2"},
      {"GetFMStationButton", {200, 10}, d, "Get FM station"},
      {"GetFMLabels", {296, 2}, d, "From   to"},
      {"GetFMStartText", {295, 15}, {30, 20}, nullptr},
      {"GetFMStopText", {325, 15}, {30, 20}, nullptr},
      {"GetDateTimeButton", {200, 55}, d, "Get phone date/time from phone"},
      {"SetDateTimeButton", {200, 100}, d, "Set phone to PC date/time"},
      {"GetAlarmButton", {200, 145}, d, "Get phone alarm"},
      {"SetAlarmButton", {200, 180}, d, "Set phone alarm to "},
      {"SetAlarmHourLabel", {315, 186}, d, "H"},
      {"SetAlarmHourInput", {325, 183}, {30, 20}, nullptr},
      {"SetAlarmMinLabel", {358, 186}, d, "M"},
      {"SetAlarmMinInput", {368, 183}, {30, 20}, nullptr},
      {"NetMonitorButton", {10, 10}, {60, 40}, "Start test"},
      {"NetMonitorTestText", {80, 20}, {40, 20}, nullptr},
      {"NetMonitorResultText", {130, 20}, {80, 80}, nullptr},
      {"DEBUG", {10, 100}, d, "Results visualization not yet implemented, \nplease send me GAMMU output."},
      {"NokiaBox", {300, 5}, {300, 210}, "Nokia"},
      {"NokiaGetOperatorButton", {310, 20}, {120, 20}, "Get operator name"},
      {"NokiaSetOperatorButton", {310, 45}, {120, 20}, "Set operator name"},
      {"NokiaSetOperatorName", {440, 45}, {60, 20}, nullptr},
      {"NokiaNetMonitor36Button", {310, 70}, {120, 20}, "Netmonitor36"},
      {"NokiaSetVibraLevelButton", {310, 95}, {120, 20}, "Set vibra level"},
      {"NokiaSetVibraLevelValue", {440, 95}, {30, 20}, nullptr},
      {"NokiaGetVoiceRecordButton", {310, 120}, {120, 20}, "Get voice record"},
      {"NokiaGetVoiceRecordName", {440, 120}, {60, 20}, nullptr},
      {"NokiaGetFileSystemButton", {310, 145}, {120, 20}, "Get filesystem"},
      {"NokiaTestsButton", {310, 170}, {120, 20}, "Tests"},
      {"NokiaSetPhoneMenusButton", {310, 195}, {120, 20}, "Set phone menus"},
      {"SendCommandLineButton", {70, 160}, {120, 20}, "Send command line"},
      {"SendCommandLineText", {10, 185}, {280, 20}, nullptr},
  };
  for (const Row& row : rows) {
    wxWindow* control = Find<wxWindow>(row.name);
    // Positions are relative to each control's parent, which differs between panels and pages.
    ASSERT_NE(control, nullptr) << row.name;
    EXPECT_EQ(control->GetPosition(), row.pos) << row.name;
    if (row.size != wxDefaultSize) {
      EXPECT_EQ(control->GetSize(), row.size) << row.name;
    }
    if (row.caption) {
      EXPECT_EQ(control->GetLabel(), row.caption) << row.name;
    }
  }
  // The code field and its radio buttons live on the page itself; each reset
  // group in its own panel.
  EXPECT_EQ(Find<wxWindow>("Reset[1]")->GetParent()->GetName(), "PanelReset");
  EXPECT_EQ(Find<wxWindow>("Reset[6]")->GetParent()->GetName(), "PanelResetPhone");
  // The debug radios sit directly on the main page, and the Nokia buttons on the advanced page.
  EXPECT_EQ(Find<wxWindow>("Debug[1]")->GetParent()->GetName(), "tabMain");
  EXPECT_EQ(Find<wxWindow>("NokiaGetOperatorButton")->GetParent()->GetName(), "tabAdvanced");
}

}  // namespace
}  // namespace quorvel::test
