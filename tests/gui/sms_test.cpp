#include <clocale>
#include <functional>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "gui/fixture.h"
#include "sms/sms_page.h"

namespace quorvel::test {
namespace {

class SmsTest : public StartedGuiTest {
 protected:
  void SetUp() override {
    StartedGuiTest::SetUp();
    page_ = dynamic_cast<SmsPage*>(frame_->Tabs()->GetPage(2));
    ASSERT_NE(page_, nullptr);
    Find<wxTextCtrl>("SMSRecipientText")->ChangeValue("+390123");
  }

  // Presses Send or Save, answers the preview and returns the line it showed.
  wxString Press(const char* button) {
    wxString shown;
    wxTEST_DIALOG(Click(Find<wxWindow>(button)), ExpectMessageStarting("gammu ", &shown));
    return shown;
  }

  SmsPage* page_ = nullptr;
};

TEST_F(SmsTest, OptionStringsFollowTheClicks) {
  using Options = SmsOptions;
  struct Row {
    const char* what;
    std::function<void()> clicks;
    wxString Options::*option;
    const char* value;
  };
  const Row rows[] = {
      {"start: fax", [] {}, &Options::fax, " "},
      {"start: unsent", [] {}, &Options::sent, " -unsent "},
      {"start: duration", [] {}, &Options::duration, "MAX"},
      {"fax ticked", [&] { Tick("SMSFaxCheckBox"); }, &Options::fax, " -enablefax "},
      {"fax cleared", [&] { Tick("SMSFaxCheckBox"); }, &Options::fax, "  "},
      {"mail Off while cleared", [&] { Choose("SMSMailRadioOff"); }, &Options::mail, " -disableemail "},
      {"voice On", [&] { Choose("SMSVoiceRadioOn"); }, &Options::voice, " -enablevoice "},
      {"voice cleared", [&] { Tick("SMSVoiceCheckBox"); }, &Options::voice, "  "},
      {"read Off", [&] { Choose("SMSReadRadioOff"); }, &Options::read, " -unread "},
      {"read cleared", [&] { Tick("SMSReadCheckBox"); }, &Options::read, "  "},
      {"read ticked again", [&] { Tick("SMSReadCheckBox"); }, &Options::read, " -unread "},
      {"sent ticked", [&] { Tick("SMSSentCheckBox"); }, &Options::sent, " -sent "},
      {"sent cleared", [&] { Tick("SMSSentCheckBox"); }, &Options::sent, " -unsent "},
      {"report ticked", [&] { Tick("SMSReportCheckBox"); }, &Options::report, " -report "},
      {"report cleared", [&] { Tick("SMSReportCheckBox"); }, &Options::report, " "},
      {"reply ticked and cleared",
       [&] {
         Tick("SMSReplyCheckBox");
         Tick("SMSReplyCheckBox");
       },
       &Options::reply, " "},
      {"class 0", [&] { Tick("SMSClass0CheckBox"); }, &Options::class0, " -flash "},
      {"void does nothing", [&] { Tick("SMSVoidCheckBox"); }, &Options::void_, " "},
      {"unicode waits for a command", [&] { Tick("SMSUnicodeCheckBox"); }, &Options::unicode, " "},
      {"6 hour", [&] { Choose("SMSDurationRadio[2]"); }, &Options::duration, "6HOURS"},
      {"1 week", [&] { Choose("SMSDurationRadio[5]"); }, &Options::duration, "WEEK"},
  };
  for (const Row& row : rows) {
    row.clicks();
    EXPECT_EQ(page_->Options().*row.option, row.value) << row.what;
  }
  EXPECT_TRUE(Find<wxCheckBox>("SMSMailCheckBox")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("SMSVoiceRadioOn")->GetValue());
  EXPECT_EQ(Find<wxTextCtrl>("SMSLenText")->GetValue(), "160");
  EXPECT_EQ(Find<wxTextCtrl>("SMSCSetText")->GetValue(), "1");
  EXPECT_FALSE(Find<wxTextCtrl>("SMSFromText")->IsEnabled());
  EXPECT_FALSE(Find<wxTextCtrl>("SMSFromText")->IsEditable());
}

TEST_F(SmsTest, SendAndSaveLines) {
  struct Row {
    const char* what;
    std::function<void()> before;
    const char* button;
    const char* line;
  };
  const Row rows[] = {
      {"default send", [] {}, "SMSSendButton",
       "gammu nothing --sendsms TEXT +390123          -len 160  -smscset 1  -validity MAX < sms.txt"},
      {"default save", [] {}, "SMSSaveButton",
       "gammu nothing --savesms TEXT -sender +390123          -unsent   < sms.txt"},
      {"len emptied; autolen ignored while len is chosen",
       [&] {
         Type("SMSLenText", "");
         Type("SMSAutoLenText", "50");
       },
       "SMSSendButton", "gammu nothing --sendsms TEXT +390123            -smscset 1  -validity MAX < sms.txt"},
      {"autolen chosen", [&] { Choose("SMSAutoLenRadio"); }, "SMSSendButton",
       "gammu nothing --sendsms TEXT +390123           -autolen 50 -smscset 1  -validity MAX < sms.txt"},
      {"SMSC number",
       [&] {
         Choose("SMSLenRadio");
         Type("SMSLenText", "70");
         Choose("SMSCNumberRadio");
         Type("SMSCNumberText", "+393359609600");
       },
       "SMSSendButton",
       "gammu nothing --sendsms TEXT +390123          -len 70  -smscnumber +393359609600 -validity MAX < sms.txt"},
      {"unicode on a save", [&] { Tick("SMSUnicodeCheckBox"); }, "SMSSaveButton",
       "gammu nothing --savesms TEXT -sender +390123        -unicode   -unsent   < sms.txt"},
      {"unicode cleared", [&] { Tick("SMSUnicodeCheckBox"); }, "SMSSaveButton",
       "gammu nothing --savesms TEXT -sender +390123          -unsent   < sms.txt"},
      {"flags",
       [&] {
         Tick("SMSReportCheckBox");
         Choose("SMSFaxRadioOff");
         Tick("SMSSentCheckBox");
         Choose("SMSReadRadioOn");
         Choose("SMSDurationRadio[3]");
       },
       "SMSSaveButton", "gammu nothing --savesms TEXT -sender +390123   -disablefax        -read  -sent  < sms.txt"},
      {"flags on a send", [] {}, "SMSSendButton",
       "gammu nothing --sendsms TEXT +390123   -disablefax    -report     -len 70  -smscnumber +393359609600 -validity "
       "DAY < sms.txt"},
      {"recipient with shell characters", [&] { Type("SMSRecipientText", "+1 (555) 0100"); }, "SMSSaveButton",
       "gammu nothing --savesms TEXT -sender +1 '(555)' 0100   -disablefax        -read  -sent  < sms.txt"},
      {"sent cleared: a chosen Read comes after unsent", [&] { Tick("SMSSentCheckBox"); }, "SMSSaveButton",
       "gammu nothing --savesms TEXT -sender +1 '(555)' 0100   -disablefax        -unsent  -read  < sms.txt"},
  };
  Click(Find<wxWindow>("button"));  // Identify, the last non-SMS command
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.before();
    const wxString shown = Press(row.button);
    EXPECT_EQ(shown, row.line);
    EXPECT_EQ(Status(), wxString("GAMMU command line:   ") + row.line);
    EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --identify > gammu.tmp");
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().shell, std::string(row.line) + " > gammu.tmp");
  }
}

// The message reaches the tool byte for byte whatever the process locale.
TEST_F(SmsTest, MessageReachesTheToolAsUtf8) {
  const std::string message =
      "Ciao \xC3\xA8 l'\xC3\xA9t\xC3\xA9\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"
      "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80\n\nend";
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    std::setlocale(LC_ALL, locale);
    Find<wxTextCtrl>("SMSText")->ChangeValue(wxString::FromUTF8(message));
    Press("SMSSendButton");
    EXPECT_EQ(ReadBytes(Path("sms.txt")), message);
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().stdinBytes, message);
    EXPECT_TRUE(Pane().StartsWith("Sending SMS 1/1")) << Pane();
  }
  std::setlocale(LC_ALL, "C");
  Find<wxTextCtrl>("SMSText")->ChangeValue("");
  Press("SMSSaveButton");
  EXPECT_EQ(ReadBytes(Path("sms.txt")), "");
}

// The tool would send an empty or stale message: nothing runs.
TEST_F(SmsTest, AnUnwritableMessageFileSendsAndSavesNothing) {
  ASSERT_EQ(mkdir(Path("sms.txt").c_str(), 0755), 0);
  const wxString status = Status();
  const std::size_t calls = Calls().size();
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")),
                ExpectMessage("The message could not be written to sms.txt (Is a directory). Nothing was sent.", "SMS",
                              wxICON_ERROR));
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSaveButton")),
                ExpectMessage("The message could not be written to sms.txt (Is a directory). Nothing was saved.", "SMS",
                              wxICON_ERROR));
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Calls().size(), calls);
}

// Without a number the tool would read the next option as one: nothing is
// written or run, and the user is told.
TEST_F(SmsTest, AnEmptyRecipientSendsAndSavesNothing) {
  Press("SMSSendButton");
  const std::string written = ReadBytes(Path("sms.txt"));
  const wxString status = Status();
  const std::size_t calls = Calls().size();
  Find<wxTextCtrl>("SMSText")->ChangeValue("not to be written");
  for (const char* to : {"", "   "}) {
    SCOPED_TRACE(to);
    Type("SMSRecipientText", to);
    wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")),
                  ExpectMessage("Type the number in \"To:\" first. Nothing was sent.", "SMS", wxICON_INFORMATION));
    wxTEST_DIALOG(Click(Find<wxWindow>("SMSSaveButton")),
                  ExpectMessage("Type the number in \"To:\" first. Nothing was saved.", "SMS", wxICON_INFORMATION));
  }
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(ReadBytes(Path("sms.txt")), written);
}

TEST_F(SmsTest, OtherListsTheCommandsToCome) {
  wxWindow* parent = nullptr;
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSOtherButton")),
                ExpectMessage("Commands to be implemented:\ngammu --deletesms folder start [stop]\n"
                              "gammu --deleteallsms folder\ngammu --getsmsc start [stop]\n"
                              "gammu --smsd FILES configfile\n",
                              "Developing...", wxICON_INFORMATION, &parent));
  EXPECT_EQ(parent, frame_);
  EXPECT_EQ(Calls().size(), 1u);  // the probe only
}

}  // namespace
}  // namespace quorvel::test
