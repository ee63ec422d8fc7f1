// The phone's state on the status bar and the USSD window, against the
// real tool's dummy phone and the simulator.
#include <set>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"
#include "ussd/ussd_window.h"

namespace quorvel::test {
namespace {

// Chooses a Phone menu item as a user does.
void ChooseMenu(MainFrame* frame, const wxString& item) {
  wxMenuBar* bar = frame->GetMenuBar();
  const int id = bar->FindMenuItem("Phone", item);
  ASSERT_NE(id, wxNOT_FOUND) << item;
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

class PhoneStateOnTheStatusBar : public RealToolTest {};

TEST_F(PhoneStateOnTheStatusBar, ShowsBatteryAndSignalFromTheToolAndLeavesTheCommandLineAlone) {
  ASSERT_NE(Start(), nullptr);
  Press("button");  // Identify: the line and the pane the user sees
  const wxString status = Status(), pane = Pane(), cli = frame_->GetRunner().Cli();
  wxStatusBar* bar = frame_->GetStatusBar();
  EXPECT_EQ(bar->GetFieldsCount(), 1) << "nothing read yet: the line has the whole bar";

  ChooseMenu(frame_, "Refresh phone state");
  ASSERT_EQ(bar->GetFieldsCount(), 2);
  EXPECT_EQ(bar->GetStatusText(1), wxString::FromUTF8("Battery 100 % \xC2\xB7 Signal 42 dBm \xC2\xB7 GammuTel"));
  EXPECT_EQ(*frame_->PhoneState()->State().batteryPercent, 100);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Pane(), pane);
  EXPECT_EQ(frame_->GetRunner().Cli(), cli);
}

TEST_F(PhoneStateOnTheStatusBar, APhoneThatCannotSayShowsNothingAndNoBox) {
  WriteBytes(Path("home/.gammurc"),
             "[gammu]\ndevice = " + Path("no-such-phone") + "\nconnection = none\nmodel = dummy\n");
  // A box nobody expects fails the case through the fixture's hook.
  ASSERT_NE(Start(), nullptr);
  ChooseMenu(frame_, "Refresh phone state");
  EXPECT_TRUE(frame_->PhoneState()->State().Empty());
  EXPECT_EQ(frame_->GetStatusBar()->GetFieldsCount(), 1);
}

class Ussd : public RealToolTest {
 protected:
  UssdWindow* Open() {
    ChooseMenu(frame_, wxString::FromUTF8("USSD\xE2\x80\xA6"));
    return Find<UssdWindow>("UssdWindow");
  }
};

TEST_F(Ussd, ACodeShowsTheToolsReplyAndItsStatusInWords) {
  ASSERT_NE(Start(), nullptr);
  const wxString status = Status(), cli = frame_->GetRunner().Cli();
  UssdWindow* window = Open();
  ASSERT_NE(window, nullptr);
  Find<wxComboBox>("UssdCode")->ChangeValue("*100#");
  Press("UssdSendButton");
  EXPECT_EQ(Find<wxStaticText>("UssdStatus")->GetLabel(), "no action needed");
  EXPECT_EQ(Find<wxTextCtrl>("UssdReply")->GetValue(), "Reply for *100#");
  EXPECT_FALSE(Find<wxTextCtrl>("UssdAnswer")->IsEnabled());
  EXPECT_TRUE(window->History().Contains("*100#: no action needed\nReply for *100#")) << window->History();
  ASSERT_EQ(Find<wxComboBox>("UssdCode")->GetCount(), 1u);
  EXPECT_EQ(Find<wxComboBox>("UssdCode")->GetString(0), "*100#");
  // A read run: the command line and the last command stay the user's.
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(frame_->GetRunner().Cli(), cli);
  // Anything but a code never reaches the tool.
  Find<wxComboBox>("UssdCode")->ChangeValue("*100#; touch x");
  Press("UssdSendButton");
  EXPECT_FALSE(Exists(Path("x")));
  EXPECT_TRUE(Find<wxStaticText>("UssdStatus")->GetLabel().Contains("digits"))
      << Find<wxStaticText>("UssdStatus")->GetLabel();
}

// The simulator's network waits for an answer to its menu.
class UssdSession : public StartedGuiTest {};

TEST_F(UssdSession, TheAnswerFieldContinuesASessionThatWaits) {
  wxMenuBar* bar = frame_->GetMenuBar();
  wxCommandEvent event(wxEVT_MENU, bar->FindMenuItem("Phone", wxString::FromUTF8("USSD\xE2\x80\xA6")));
  frame_->GetEventHandler()->ProcessEvent(event);
  UssdWindow* window = Find<UssdWindow>("UssdWindow");
  ASSERT_NE(window, nullptr);
  Find<wxComboBox>("UssdCode")->ChangeValue("*123#");
  Press("UssdSendButton");
  EXPECT_EQ(Find<wxStaticText>("UssdStatus")->GetLabel(), "the network waits for your answer");
  EXPECT_EQ(Find<wxTextCtrl>("UssdReply")->GetValue(), "1 Balance, 2 Offers");
  ASSERT_TRUE(Find<wxTextCtrl>("UssdAnswer")->IsEnabled());
  Find<wxTextCtrl>("UssdAnswer")->ChangeValue("1");
  Press("UssdAnswerButton");
  EXPECT_EQ(LastCall().args.back(), "1");
  EXPECT_EQ(Find<wxStaticText>("UssdStatus")->GetLabel(), "no action needed");
  EXPECT_EQ(Find<wxTextCtrl>("UssdReply")->GetValue(), "Your balance is 12.34 EUR.");
  EXPECT_FALSE(Find<wxTextCtrl>("UssdAnswer")->IsEnabled());
  EXPECT_TRUE(window->History().Contains("> 1 (answer): no action needed")) << window->History();
  // Every control of the window is named and its &-letters differ.
  std::set<wxUniChar> letters;
  for (const char* name : {"UssdCodeLabel", "UssdSendButton", "UssdAnswerLabel", "UssdAnswerButton", "UssdHistoryLabel",
                           "UssdCopyButton", "UssdCloseButton"}) {
    const wxString label = Find<wxWindow>(name)->GetLabel();
    const int amp = label.Find('&');
    ASSERT_NE(amp, wxNOT_FOUND) << name;
    EXPECT_TRUE(letters.insert(wxToupper(label[amp + 1])).second) << name << " repeats a letter";
  }
}

// Started as the program starts it, the state shows by itself a moment
// later, without touching the command line.
TEST_F(UssdSession, TheStateShowsByItselfAMomentAfterStart) {
  const wxString status = Status();
  frame_->PhoneState()->Start();
  EXPECT_TRUE(
      WaitUntil([&] { return frame_->GetStatusBar()->GetFieldsCount() == 2; }, PhoneStateField::kFirstReadMs + 3000));
  EXPECT_EQ(frame_->GetStatusBar()->GetStatusText(1), wxString::FromUTF8("Signal -71 dBm \xC2\xB7 Quorvel Mobile"));
  EXPECT_EQ(Status(), status);
  frame_->PhoneState()->Stop();
}

TEST_F(UssdSession, APhoneWithoutBatteryShowsItsSignalAlone) {
  frame_->PhoneState()->Refresh();
  EXPECT_EQ(frame_->GetStatusBar()->GetStatusText(1), wxString::FromUTF8("Signal -71 dBm \xC2\xB7 Quorvel Mobile"));
}

}  // namespace
}  // namespace quorvel::test
