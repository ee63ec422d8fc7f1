#include "pages/sms_page.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/box_text.h"
#include "core/engine/quote.h"
#include "core/engine/file_names.h"
#include "core/engine/quote.h"
#include "runner/runner.h"
#include "runner/session.h"
#include "core/engine/translated.h"

namespace quorvel {

SmsPage::Pair SmsPage::MakePair(wxPoint pos, wxSize size, const char* panelName, const char* caption,
                                const char* boxName, int onX, int offX, const char* onName, const char* offName,
                                const char* enable, const char* disable, wxString SmsOptions::*option) {
  wxPanel* panel = MakePanel(this, pos, size, panelName);
  Pair pair{MakeCheck(panel, wxGetTranslation(caption), {0, 0}, boxName),
            MakeRadio(panel, "", {onX, 0}, onName),
            MakeRadio(panel, "", {offX, 0}, offName),
            enable,
            disable,
            option};
  pair.box->Bind(wxEVT_CHECKBOX, [this, pair](wxCommandEvent&) { PairChecked(pair); });
  for (wxRadioButton* radio : {pair.on, pair.off})
    radio->Bind(wxEVT_RADIOBUTTON, [this, pair](wxCommandEvent&) { PairRadio(pair); });
  return pair;
}

void SmsPage::PairChecked(const Pair& pair) {
  options_.*pair.option = PairOption(pair.box->GetValue(), pair.on->GetValue(), pair.enable, pair.disable);
}

// Choosing On or Off switches the option on: the box is ticked from here,
// which raises no event of its own.
void SmsPage::PairRadio(const Pair& pair) {
  pair.box->SetValue(true);
  PairChecked(pair);
}

SmsPage::SmsPage(wxNotebook* tabs, Runner& runner, Session& session) : Page(tabs, "tabSMS", runner, session) {
  // A plain check box whose option is `option` while ticked and `cleared` otherwise.
  const auto check = [this](wxWindow* parent, const char* caption, wxPoint pos, const char* name,
                            wxString SmsOptions::*option, const char* ticked, const char* cleared) {
    wxCheckBox* box = MakeCheck(parent, wxGetTranslation(caption), pos, name);
    box->Bind(wxEVT_CHECKBOX, [this, box, option, ticked, cleared](wxCommandEvent&) {
      options_.*option = box->GetValue() ? ticked : cleared;
    });
    return box;
  };

  wxStaticText* textLabel = MakeLabel(this, _("Message text"), {42, 7}, "SMSTextLabel");
  text_ = Describe(MakeField(this, "", {10, 20}, {140, 76}, "SMSText", wxTE_MULTILINE | wxVSCROLL), _("Message text"),
                   textLabel);
  // What the text makes, under it, as the user types.
  count_ = MakeLabel(this, "", {10, 97}, "SMSCountLabel", {178, 13}, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowCount(); });
  MakeBox(this, _("Special options"), {5, 110}, {180, 110}, "SMSOptionBox");
  check(this, wxTRANSLATE("Class 0 (blinking)"), {10, 122}, "SMSClass0CheckBox", &SmsOptions::class0, " -flash ", " ");
  // The tool has no option for it: the box says so instead of taking a
  // tick that changes nothing.
  wxCheckBox* voidMessage = MakeCheck(this, _("Void message"), {10, 138}, "SMSVoidCheckBox");
  // TRANSLATORS: the tooltip of the disabled "Void message" box on the SMS page.
  voidMessage->SetToolTip(_("The tool has no option for a void message."));
  voidMessage->Disable();
  MakeLabel(this, _("On  Off"), {130, 152}, "SMSOptionsLabel", {45, 20});
  const Pair fax =
      MakePair({10, 165}, {170, 18}, "SMSFaxCheckBoxPanel", wxTRANSLATE("Fax indicator"), "SMSFaxCheckBox", 125, 145,
               "SMSFaxRadioOn", "SMSFaxRadioOff", " -enablefax ", " -disablefax ", &SmsOptions::fax);
  Describe(fax.on, _("Fax indicator on"));
  Describe(fax.off, _("Fax indicator off"));
  const Pair mail =
      MakePair({10, 183}, {170, 18}, "SMSMailCheckBoxPanel", wxTRANSLATE("Mail indicator"), "SMSMailCheckBox", 125, 145,
               "SMSMailRadioOn", "SMSMailRadioOff", " -enableemail ", " -disableemail ", &SmsOptions::mail);
  Describe(mail.on, _("Mail indicator on"));
  Describe(mail.off, _("Mail indicator off"));
  const Pair voice =
      MakePair({10, 201}, {170, 18}, "SMSVoiceCheckBoxPanel", wxTRANSLATE("Voice indicator"), "SMSVoiceCheckBox", 125,
               145, "SMSVoiceRadioOn", "SMSVoiceRadioOff", " -enablevoice ", " -disablevoice ", &SmsOptions::voice);
  Describe(voice.on, _("Voice indicator on"));
  Describe(voice.off, _("Voice indicator off"));
  MakeBox(this, _("Saved message flags"), {190, 110}, {120, 110}, "SMSFlagBox");
  const Pair read = MakePair({195, 145}, {100, 20}, "SMSReadCheckBoxPanel", wxTRANSLATE("Read"), "SMSReadCheckBox", 65,
                             85, "SMSReadRadioOn", "SMSReadRadioOff", " -read ", " -unread ", &SmsOptions::read);
  Describe(read.on, _("Read"));
  Describe(read.off, _("Unread"));
  wxPanel* sentPanel = MakePanel(this, {195, 175}, {100, 20}, "SMSSentCheckBoxPanel");
  check(sentPanel, wxTRANSLATE("Sent"), {0, 0}, "SMSSentCheckBox", &SmsOptions::sent, kSentFlag, kUnsentFlag);

  wxStaticText* fromLabel = MakeLabel(this, _("From:"), {200, 5}, "SMSFromLabel");
  from_ = Describe(MakeField(this, "", {195, 20}, {100, 20}, "SMSFromText", wxTE_MULTILINE), _("From:"), fromLabel);
  from_->SetEditable(false);
  from_->Disable();
  wxStaticText* toLabel = MakeLabel(this, _("To:"), {320, 5}, "SMSDestLabel");
  recipient_ = Describe(MakeField(this, "", {315, 20}, {100, 20}, "SMSRecipientText"), _("To:"), toLabel);

  wxPanel* centre = MakePanel(this, {190, 50}, {260, 60}, "SMSCPanel");
  MakeBox(centre, _("SMSC settings"), {0, 0}, {260, 60}, "SMSCStaticBox");
  cSetRadio_ = MakeRadio(centre, _("SMSC n. from set: "), {5, 15}, "SMSCSetRadio");
  cSetText_ = Describe(MakeField(centre, "", {150, 15}, {80, 20}, "SMSCSetText"), _("SMSC number from set"));
  cNumberRadio_ = MakeRadio(centre, _("SMSC number: "), {5, 35}, "SMSCNumberRadio");
  cNumberText_ = Describe(MakeField(centre, "", {150, 35}, {80, 20}, "SMSCNumberText"), _("SMSC number"));

  MakeBox(this, _("Other settings"), {320, 110}, {130, 110}, "SMSOtherStaticBox");
  lenRadio_ = MakeRadio(this, "len: ", {330, 125}, "SMSLenRadio");
  lenText_ = Describe(MakeField(this, "", {400, 125}, {40, 20}, "SMSLenText"), _("Length"));
  autoLenRadio_ = MakeRadio(this, "autolen: ", {330, 145}, "SMSAutoLenRadio");
  autoLenText_ = Describe(MakeField(this, "", {400, 145}, {40, 20}, "SMSAutoLenText"), _("Automatic length, at most"));
  check(this, wxTRANSLATE("Reply"), {340, 170}, "SMSReplyCheckBox", &SmsOptions::reply, " -reply ", " ");
  check(this, wxTRANSLATE("Delivery report"), {340, 190}, "SMSReportCheckBox", &SmsOptions::report, " -report ", " ");

  wxPanel* duration = MakePanel(this, {460, 5}, {130, 80}, "SMSDurationPanel");
  MakeBox(duration, _("SMS duration"), {0, 0}, {130, 80}, "SMSDurationStaticBox");
  const wxString captions[] = {_("1 hour"), _("6 hour"), _("1 day"), _("3 days"), _("1 week"), _("max")};
  for (std::size_t i = 0; i < duration_.size(); ++i) {
    duration_[i] = MakeRadio(duration, captions[i], {i % 2 ? 65 : 5, 15 + 20 * static_cast<int>(i / 2)},
                             wxString::Format("SMSDurationRadio[%zu]", i + 1));
    duration_[i]->Bind(wxEVT_RADIOBUTTON, &SmsPage::SMSDurationClicked, this);
  }
  MakeBox(this, "", {460, 85}, {130, 80}, "SMSOther2StaticBox");
  unicode_ = MakeCheck(this, _("Unicode"), {470, 100}, "SMSUnicodeCheckBox");
  // Ticked, the tool sends in Unicode whatever the letters: the counter says so.
  unicode_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowCount(); });
  inputUnicode_ = MakeCheck(this, _("Input unicode"), {470, 135}, "SMSInputUnicodeCheckBox");
  MakeButton(this, _("Send"), {470, 170}, wxDefaultSize, "SMSSendButton")->Bind(wxEVT_BUTTON, &SmsPage::SendSMS, this);
  MakeButton(this, _("Save to phone"), {465, 200}, wxDefaultSize, "SMSSaveButton")
      ->Bind(wxEVT_BUTTON, &SmsPage::SaveSMS, this);
  MakeButton(this, _("Other..."), {555, 170}, {50, 50}, "SMSOtherButton")
      ->Bind(wxEVT_BUTTON, &SmsPage::OtherSMSCommands, this);

  duration_[5]->SetValue(true);
  options_.duration = SMSDurationTypes[5];
  lenRadio_->SetValue(true);
  lenText_->ChangeValue("160");
  cSetRadio_->SetValue(true);
  cSetText_->ChangeValue("1");
  ShowCount();
}

wxString CountText(const SmsCount& count) {
  // TRANSLATORS: the message's length in characters, its alphabet (GSM or Unicode, as the tool names them) and
  // the number of SMS it takes; the forms go by the number of characters.
  const wxString format =
      TranslatedPlural("%zu characters, %s, %zu SMS", "%zu characters, %s, %zu SMS", count.characters);
  return wxString::Format(format, count.characters, count.alphabet == SmsAlphabet::kGsm ? "GSM" : "Unicode",
                          count.messages);
}

void SmsPage::ShowCount() {
  const wxString text = CountText(CountSms(text_->GetValue(), unicode_->GetValue()));
  count_->SetLabelText(text);
  DescribeWindow(count_, text, nullptr);
}

SmsSending SmsPage::Sending() const {
  SmsSending how;
  how.unicode = unicode_->GetValue();
  if (lenRadio_->GetValue() && !IsBlank(lenText_->GetLineText(0))) {
    how.length = SmsLength::kLen;
    how.lengthValue = lenText_->GetLineText(0);
  } else if (autoLenRadio_->GetValue() && !IsBlank(autoLenText_->GetLineText(0))) {
    how.length = SmsLength::kAutoLen;
    how.lengthValue = autoLenText_->GetLineText(0);
  }
  return how;
}

SmsPage::Loss SmsPage::AskAboutLoss(SmsSending how) {
  wholeLength_.clear();
  wholeUnicode_ = false;
  const wxString text = text_->GetValue();
  const auto notes = [&text](const SmsSending& sending) {
    wxString said = ReplacedNote(CountSms(text), sending);
    const wxString cut = NotSentNote(text, sending);
    if (!cut.empty()) said += (said.empty() ? "" : "\n") + cut;
    return said;
  };
  const wxString lost = notes(how);
  if (lost.empty()) return Loss::kNone;
  // Whole: in Unicode where letters would be replaced, and with a length
  // given where the tool would keep one message's worth.
  SmsSending whole = how;
  if (!ReplacedNote(CountSms(text), how).empty()) whole.unicode = true;
  if (how.length == SmsLength::kNone) {
    whole.length = SmsLength::kLen;
    whole.lengthValue = wxString::Format("%zu", CountSms(text).characters);
  }
  const wxString said = (how.storing ? _("Not all of this message would be stored on the phone as typed:")
                                     : _("Not all of this message would reach the phone as typed:")) +
                        "\n\n" + lost;
  // TRANSLATORS: a button of the box before Save to phone: the message is stored on the phone as typed, not sent.
  const wxString asItIs = how.storing ? _("Store it as it is") : _("Send it as it is");
  if (!notes(whole).empty()) {
    // Nothing the page offers would take it whole (the tool reads at most
    // 5000 bytes of a message).
    wxMessageDialog box(Top(), said, "SMS", wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING);
    box.SetOKCancelLabels(asItIs, _("Cancel"));
    return box.ShowModal() == wxID_OK ? Loss::kAsItIs : Loss::kCancel;
  }
  wxMessageDialog box(Top(), said, "SMS", wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING);
  // TRANSLATORS: a button of the box before Save to phone: the whole message is stored on the phone, not sent.
  box.SetYesNoCancelLabels(how.storing ? _("Store it whole") : _("Send it whole"), asItIs, _("Cancel"));
  const int answer = box.ShowModal();
  if (answer == wxID_NO) return Loss::kAsItIs;
  if (answer != wxID_YES) return Loss::kCancel;
  wholeUnicode_ = whole.unicode;
  wholeLength_ = how.length == SmsLength::kNone ? whole.lengthValue : wxString();
  return Loss::kWhole;
}

void SmsPage::SMSDurationClicked(wxCommandEvent&) {
  const std::size_t selected = SelectedIn(duration_);
  if (selected < duration_.size()) options_.duration = SMSDurationTypes[selected];
}

bool SmsPage::WriteMessage(const wxString& notDone) {
  // Never through a link into another file, never into a pipe; a new file
  // renamed into place, so the tool reads the whole message or none.
  const wxString why = WriteThroughNewFile("sms.txt", text_->GetValue().utf8_string());
  // The tool would take whatever the file holds, or nothing, for the message.
  if (!why.empty())
    wxMessageBox(wxString::Format(_("The message could not be written to sms.txt (%s)."), why) + " " + notDone, "SMS",
                 wxOK | wxICON_ERROR, Top());
  return why.empty();
}

wxString SmsPage::Recipient() const { return Typed(recipient_); }
wxString SmsPage::Sender() const { return Typed(from_); }

void SmsPage::ComputeUnicode() {
  options_.unicode = unicode_->GetValue() || wholeUnicode_ ? " -unicode " : " ";
  options_.inputUnicode = inputUnicode_->GetValue() ? " -inputunicode " : " ";
}

void SmsPage::RunWithPreview(const wxString& words) {
  // The message's lines show without their redirection and are not kept as
  // the last command.
  const Command command = Command::Tool(words).Unrecorded().ShownWithoutRedirection();
  const wxString line = ShownLine(command, session_.DebugLevel());
  runner_.Run(command, [this, &line] {
    wxMessageBox(FitForBox(line), "DEBUG", wxOK | wxICON_INFORMATION, Top());
    return true;  // the preview cannot stop the command
  });
}

bool SmsPage::HasRecipient(const wxString& notDone) const {
  if (!IsBlank(recipient_->GetLineText(0))) return true;
  // Without a number the tool would take the next option for it.
  wxMessageBox(_("Type the number in \"To:\" first.") + " " + notDone, "SMS", wxOK | wxICON_INFORMATION, Top());
  recipient_->SetFocus();
  return false;
}

void SmsPage::SendSMS(wxCommandEvent&) {
  if (!HasRecipient(_("Nothing was sent."))) return;
  if (AskAboutLoss(Sending()) == Loss::kCancel) return;
  // Whole: the length the message needs, shown where it is chosen.
  if (!wholeLength_.empty()) {
    lenRadio_->SetValue(true);
    lenText_->ChangeValue(wholeLength_);
  }
  if (!WriteMessage(_("Nothing was sent."))) return;
  const auto value = [](const wxRadioButton* radio, const wxTextCtrl* field, const char* option) {
    return ValueOption(radio->GetValue(), field->GetLineText(0), Typed(field), option);
  };
  options_.len = value(lenRadio_, lenText_, " -len ");
  options_.autoLen = value(autoLenRadio_, autoLenText_, " -autolen ");
  options_.cSet = value(cSetRadio_, cSetText_, " -smscset ");
  options_.cNumber = value(cNumberRadio_, cNumberText_, "-smscnumber ");
  ComputeUnicode();
  RunWithPreview(SendWords(options_, Recipient(), Sender()));
}

void SmsPage::SaveSMS(wxCommandEvent&) {
  if (!HasRecipient(_("Nothing was saved."))) return;
  // A stored message has no length on the page: the tool keeps one
  // message's worth unless told the length.
  SmsSending how;
  how.unicode = unicode_->GetValue();
  how.storing = true;
  if (AskAboutLoss(how) == Loss::kCancel) return;
  if (!WriteMessage(_("Nothing was saved."))) return;
  ComputeUnicode();
  RunWithPreview(SaveWords(options_, Recipient(), wholeLength_.empty() ? wxString() : " -len " + wholeLength_));
}

void SmsPage::OtherSMSCommands(wxCommandEvent&) {
  // TRANSLATORS: above a list of the tool's command lines that no button runs yet.
  const wxString heading = _("Commands to be implemented:");
  wxMessageBox(heading +
                   "\n"
                   "gammu --deletesms folder start [stop]\n"
                   "gammu --deleteallsms folder\n"
                   "gammu --getsmsc start [stop]\n"
                   "gammu --smsd FILES configfile\n",
               _("Developing..."), wxOK | wxICON_INFORMATION, Top());
}

void SmsPage::SetRecipient(const wxString& number) { recipient_->ChangeValue(number); }

void SmsPage::StartReply() {
  text_->SetFocus();
  text_->SetInsertionPointEnd();
}

}  // namespace quorvel
