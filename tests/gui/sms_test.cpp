/*
 * Tests for the SMS page, driven through its real controls with the fixture's Tick, Choose and
 * Type helpers. The fixture fetches the page from the third notebook tab and fills a recipient, so
 * that sending and saving are not refused. Each test then checks one of these: the option strings
 * built from the clicks, the gammu line shown in the preview box, the status bar, the recorded
 * last command, or the shell calls reported by Calls(). Rows in each table run in order on one
 * page without a reset, so every row starts from the state the rows before it left.
 */
#include <clocale>
#include <functional>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "gui/fixture.h"
#include "pages/sms_page.h"

namespace quorvel::test {
namespace {

class SmsTest : public StartedGuiTest {
 protected:
  // A fatal ASSERT here keeps gtest from running the test body, so no test touches a null page_.
  void SetUp() override {
    StartedGuiTest::SetUp();
    // The tab index is fixed; dynamic_cast gives null if the third tab is not an SmsPage.
    page_ = dynamic_cast<SmsPage*>(frame_->Tabs()->GetPage(2));
    ASSERT_NE(page_, nullptr);
    // ChangeValue, unlike SetValue, sends no text event, so nothing on the page reacts to this
    // starting number.
    Find<wxTextCtrl>("SMSRecipientText")->ChangeValue("+390123");
  }

  // Presses Send or Save, answers the preview and returns the line it showed.
  wxString Press(const char* button) {
    wxString shown;
    // Exactly one message box must open, and its text must start with "gammu ". That text is
    // copied into shown, which is how callers see the line without running anything else.
    wxTEST_DIALOG(Click(Find<wxWindow>(button)), ExpectMessageStarting("gammu ", &shown));
    return shown;
  }

  SmsPage* page_ = nullptr;
};

TEST_F(SmsTest, OptionStringsFollowTheClicks) {
  using Options = SmsOptions;
  // The member pointer option picks which field of SmsOptions a row checks, so one table covers
  // every flag.
  struct Row {
    const char* what;
    std::function<void()> clicks;
    wxString Options::*option;
    const char* value;
  };
  // Order matters: "fax cleared" ticks the same box again and so clears it. The cleared value "  "
  // (two spaces) differs from the starting " ", so each row's expectation depends on the row
  // above. Likewise "read ticked again" returns to " -unread " because the Off radio chosen
  // earlier is still set.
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
    // Clicks go through the controls' own events, so the page updates its options as a user's
    // clicks would.
    row.clicks();
    EXPECT_EQ(page_->Options().*row.option, row.value) << row.what;
  }
  // The mail radio chosen while its box was cleared has left the box ticked. After voice was
  // cleared, its On radio is still chosen.
  EXPECT_TRUE(Find<wxCheckBox>("SMSMailCheckBox")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("SMSVoiceRadioOn")->GetValue());
  // These are the starting length and character set, untouched by the rows above.
  EXPECT_EQ(Find<wxTextCtrl>("SMSLenText")->GetValue(), "160");
  EXPECT_EQ(Find<wxTextCtrl>("SMSCSetText")->GetValue(), "1");
  // The sender field can be neither reached nor typed in.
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
  // Empty option slots keep their surrounding spaces, so the runs of spaces in each expected line
  // show which options are blank. The lines are compared exactly.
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
         // Going back to a length of 70 and choosing an SMSC number replaces "-smscset 1" with
         // "-smscnumber", and this state carries into the later send rows.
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
         // The fourth duration radio gives "DAY" on the next send; save lines carry no validity,
         // length or SMSC options.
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
  // Identify is run first, so that the check below can show that SMS runs leave the recorded last
  // command unchanged.
  Click(Find<wxWindow>("button"));  // Identify, the last non-SMS command
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.before();
    const wxString shown = Press(row.button);
    EXPECT_EQ(shown, row.line);
    // The status bar shows the line as previewed, while the shell receives it with " > gammu.tmp"
    // added, as the next checks show.
    EXPECT_EQ(Status(), wxString("GAMMU command line:   ") + row.line);
    EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --identify > gammu.tmp");
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().shell, std::string(row.line) + " > gammu.tmp");
  }
}

// The message reaches the tool byte for byte whatever the process locale.
TEST_F(SmsTest, MessageReachesTheToolAsUtf8) {
  // Multi-byte text with an empty line and no final newline; any change in conversion or line ends
  // would alter the bytes compared below.
  const std::string message =
      "Ciao \xC3\xA8 l'\xC3\xA9t\xC3\xA9\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"
      "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80\n\nend";
  // The same bytes are expected under both the plain C locale and a UTF-8 one.
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    std::setlocale(LC_ALL, locale);
    Find<wxTextCtrl>("SMSText")->ChangeValue(wxString::FromUTF8(message));
    // Sent whole: its letters outside the GSM alphabet need Unicode.
    Find<wxCheckBox>("SMSUnicodeCheckBox")->SetValue(true);
    Press("SMSSendButton");
    // The file and the standard input handed to the shell must both equal the original bytes.
    EXPECT_EQ(ReadBytes(Path("sms.txt")), message);
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().stdinBytes, message);
    EXPECT_TRUE(Pane().StartsWith("Sending SMS 1/1")) << Pane();
  }
  // The locale is restored, and an empty message must truncate sms.txt rather than leave the
  // previous text in it.
  std::setlocale(LC_ALL, "C");
  Find<wxTextCtrl>("SMSText")->ChangeValue("");
  Press("SMSSaveButton");
  EXPECT_EQ(ReadBytes(Path("sms.txt")), "");
}

// The tool would send an empty or stale message: nothing runs.
TEST_F(SmsTest, AnUnwritableMessageFileSendsAndSavesNothing) {
  // A directory in the file's place makes the write fail. The error text from the system appears
  // in each message, and no shell call or status change follows.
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
  // One real send first, so that sms.txt holds known bytes that the refused attempts below must
  // leave intact.
  Press("SMSSendButton");
  const std::string written = ReadBytes(Path("sms.txt"));
  const wxString status = Status();
  const std::size_t calls = Calls().size();
  Find<wxTextCtrl>("SMSText")->ChangeValue("not to be written");
  // A number of blanks alone counts as empty, the same as no text at all.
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
  // The new message text was never written, because the check on the number comes before the file
  // is written.
  EXPECT_EQ(ReadBytes(Path("sms.txt")), written);
}

TEST_F(SmsTest, OtherListsTheCommandsToCome) {
  wxWindow* parent = nullptr;
  // The box is parented to the frame, as the captured parent shows.
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSOtherButton")),
                ExpectMessage("Commands to be implemented:\ngammu --deletesms folder start [stop]\n"
                              "gammu --deleteallsms folder\ngammu --getsmsc start [stop]\n"
                              "gammu --smsd FILES configfile\n",
                              "Developing...", wxICON_INFORMATION, &parent));
  EXPECT_EQ(parent, frame_);
  // No shell call beyond the one made at startup.
  EXPECT_EQ(Calls().size(), 1u);  // the probe only
}

// The counter under the message says what the text makes, as it is typed,
// in the alphabet the tool will send it in: Unicode once the box is ticked.
TEST_F(SmsTest, TheCounterFollowsTheTextAndTheUnicodeBox) {
  struct Row {
    std::string text;
    bool unicode;
    const char* count;
  };
  // GSM allows 160 characters per SMS, so 161 makes 2. Unicode allows 70, so 70 is 1 and 100 or 71
  // is 2. A character outside GSM reports Unicode even with the box cleared, and empty text still
  // counts as 1 SMS.
  const Row rows[] = {
      {"", false, "0 characters, GSM, 1 SMS"},
      {std::string(160, 'a'), false, "160 characters, GSM, 1 SMS"},
      {std::string(161, 'a'), false, "161 characters, GSM, 2 SMS"},
      {"\xE2\x82\xAC[", false, "2 characters, GSM, 1 SMS"},
      {"\xD0\x96", false, "1 characters, Unicode, 1 SMS"},
      {std::string(70, 'a') + "\xF0\x9F\x98\x80", false, "71 characters, Unicode, 2 SMS"},
      {std::string(100, 'a'), false, "100 characters, GSM, 1 SMS"},
      {std::string(100, 'a'), true, "100 characters, Unicode, 2 SMS"},
      {std::string(70, 'a'), true, "70 characters, Unicode, 1 SMS"},
      {"", true, "0 characters, Unicode, 1 SMS"},
      {"\xD0\x96", true, "1 characters, Unicode, 1 SMS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    // As typed and clicked: the field and the box tell of every change.
    if (Find<wxCheckBox>("SMSUnicodeCheckBox")->GetValue() != row.unicode) Tick("SMSUnicodeCheckBox");
    // SetValue, unlike ChangeValue, sends the text event that the counter follows.
    Find<wxTextCtrl>("SMSText")->SetValue(wxString::FromUTF8(row.text));
    EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText(), row.count);
  }
  // The box alone changes the count of the text there.
  Tick("SMSUnicodeCheckBox");
  // The last row left the box ticked, so this tick clears it. The one character still needs
  // Unicode, so the count is unchanged.
  EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText(), "1 characters, Unicode, 1 SMS");
  Find<wxTextCtrl>("SMSText")->SetValue(wxString('a', 100));
  Tick("SMSUnicodeCheckBox");
  EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText(), "100 characters, Unicode, 2 SMS");
  Tick("SMSUnicodeCheckBox");
  EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText(), "100 characters, GSM, 1 SMS");
}

// A box comes exactly when the tool would strip letters or cut the text;
// each of its answers gives the line it names, or none.
TEST_F(SmsTest, TheSendBoxAppearsWhenTextWouldBeLostAndEachAnswerGivesItsLine) {
  // The two expected lines differ only in the -unicode slot, which sits between fixed runs of
  // spaces.
  const wxString plain = "gammu nothing --sendsms TEXT +390123          -len 160  -smscset 1  -validity MAX < sms.txt";
  const wxString unicode =
      "gammu nothing --sendsms TEXT +390123        -unicode   -len 160  -smscset 1  -validity MAX < sms.txt";
  // Plain GSM text: no box.
  Type("SMSText", "Hello [there] \xE2\x82\xAC");
  // GSM-only text goes straight to the preview, with no loss box.
  EXPECT_EQ(Press("SMSSendButton"), plain);

  Type("SMSText", wxString::FromUTF8("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"));
  wxString said;
  const std::size_t calls = Calls().size();
  // Cancel on the loss box must end the click with no preview and no shell call.
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")), wxExpectModal<wxMessageDialog>(wxID_CANCEL).Describe("cancel"));
  EXPECT_EQ(Calls().size(), calls) << "Cancel sends nothing";
  // The box says what would happen (answered OK, which is no answer of its: nothing is sent).
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")), ExpectMessageStarting("Not all of this message", &said));
  EXPECT_TRUE(said.Contains(
      wxString::FromUTF8("these letters would be replaced: \xC5\xBD \xC5\xA5 \xC4\x8D \xC3\xBD \xC5\xAF \xC5\x88")))
      << said;
  wxString shown;
  // The loss box is answered first and the preview second, in the order the expectations are
  // listed.
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")), wxExpectModal<wxMessageDialog>(wxID_NO),
                ExpectMessageStarting("gammu ", &shown));
  EXPECT_EQ(shown, plain) << "as it is";
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSendButton")), wxExpectModal<wxMessageDialog>(wxID_YES),
                ExpectMessageStarting("gammu ", &shown));
  // The lines are compared as UTF-8 bytes, so a difference in the spaces or the flag shows
  // exactly.
  EXPECT_EQ(shown.utf8_string(), unicode.utf8_string()) << "whole: in Unicode";
  // Whole was the answer for that message: the next one starts from the
  // page's own choice, and so does its count.
  EXPECT_FALSE(Find<wxCheckBox>("SMSUnicodeCheckBox")->GetValue());
  // SetValue sends the text event, so the counter recounts from the page's own Unicode choice,
  // which is now cleared again.
  Find<wxTextCtrl>("SMSText")->SetValue(wxString::FromUTF8("Hello [there] \xE2\x82\xAC"));
  EXPECT_EQ(Find<wxStaticText>("SMSCountLabel")->GetLabelText(), "15 characters, GSM, 1 SMS");
  EXPECT_EQ(Press("SMSSendButton"), plain);

  // A stored message longer than one SMS: whole gives the tool its length.
  Type("SMSText", wxString('a', 200));
  // 200 characters against the length of 160: answering whole adds "-len 200" at the end of the
  // save line.
  wxTEST_DIALOG(Click(Find<wxWindow>("SMSSaveButton")), wxExpectModal<wxMessageDialog>(wxID_YES),
                ExpectMessageStarting("gammu ", &shown));
  EXPECT_EQ(shown.utf8_string(), "gammu nothing --savesms TEXT -sender +390123          -unsent   -len 200 < sms.txt");
}

// The box before Save to phone speaks of storing (nothing is sent), the
// one before Send of sending.
class ExpectLossBox : public wxExpectModalBase<wxMessageDialog> {
 public:
  // What the box showed: its message and the labels of its Yes and No buttons.
  struct Seen {
    wxString text, yes, no;
  };
  // seen must outlive the wxTEST_DIALOG that invokes this expectation.
  explicit ExpectLossBox(Seen* seen) : seen_(seen) {}

 protected:
  // The answer is Cancel, so each row can inspect the box without any line being run.
  int OnInvoked(wxMessageDialog* dialog) const override {
    *seen_ = {dialog->GetMessage(), dialog->GetYesLabel(), dialog->GetNoLabel()};
    return wxID_CANCEL;
  }

 private:
  Seen* seen_;
};

TEST_F(SmsTest, TheLossBoxSaysStoreForSaveAndSendForSend) {
  // Without a length only 160 characters are kept, so 200 'a's lose 40. That gives the "last 40"
  // wording in the last two rows.
  Type("SMSLenText", "");  // no length: the tool keeps one message's worth
  struct Row {
    const char* button;
    const char* text;
    const char* said;  // in the box's text
    const char* yes;
    const char* no;
    const char* never;  // a word the box must not use
  };
  const Row rows[] = {
      {"SMSSendButton", "Žluťoučký kůň", "would reach the phone", "Send it whole", "Send it as it is", "store"},
      {"SMSSaveButton", "Žluťoučký kůň", "would be stored on the phone", "Store it whole", "Store it as it is", "send"},
      {"SMSSaveButton", "", "the last 40 are not stored", "Store it whole", "Store it as it is", "sent"},
      {"SMSSendButton", "", "the last 40 are not sent", "Send it whole", "Send it as it is", "stored"},
  };
  for (const Row& row : rows) {
    // An empty text field in a row stands for 200 'a's, the too-long case.
    Type("SMSText", *row.text ? wxString::FromUTF8(row.text) : wxString('a', 200));
    ExpectLossBox::Seen seen;
    const std::size_t calls = Calls().size();
    wxTEST_DIALOG(Click(Find<wxWindow>(row.button)), ExpectLossBox(&seen));
    EXPECT_EQ(Calls().size(), calls) << "Cancel runs nothing";
    EXPECT_TRUE(seen.text.Contains(row.said)) << row.button << ": " << seen.text;
    // The check is on lower case, so the forbidden word is caught however it is capitalised.
    EXPECT_FALSE(seen.text.Lower().Contains(row.never)) << row.button << ": " << seen.text;
    EXPECT_EQ(seen.yes, row.yes) << row.button;
    EXPECT_EQ(seen.no, row.no) << row.button;
  }
}

TEST_F(SmsTest, VoidMessageIsOffWithTheReasonInItsTooltip) {
  auto* box = Find<wxCheckBox>("SMSVoidCheckBox");
  // The box is disabled, and its tooltip gives the reason, mentioning "no option".
  EXPECT_FALSE(box->IsEnabled());
  ASSERT_NE(box->GetToolTip(), nullptr);
  EXPECT_TRUE(box->GetToolTip()->GetTip().Contains("no option")) << box->GetToolTip()->GetTip();
}

}  // namespace
}  // namespace quorvel::test
