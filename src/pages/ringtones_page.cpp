/*
 * Builds the Ringtones tab: three read buttons that hand their neighbouring location fields to the
 * shared ringtone reads, and a section that works on one ringtone file picked through ChooseFile.
 * ChooseFile stores the file's name and folder, which RingtoneFile joins and quotes for every
 * later command. Upload, convert and compose all send that file to the tool. Convert asks for the
 * file, then the format through a FormatChooser, then the target, and stops at any cancel.
 */
#include "pages/ringtones_page.h"

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "pages/ringtone_reads.h"
#include "core/engine/regular_file.h"
#include "core/engine/quote.h"
#include "runner/runner.h"
#include "runner/session.h"

namespace quorvel {

RingtonesPage::RingtonesPage(wxNotebook* tabs, Runner& runner, Session& session)
    : Page(tabs, "tabRingtones", runner, session) {
  MakeButton(this, _("Get ringtones list"), {10, 10}, wxDefaultSize, "GetRingtonesListButton2")
      ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GetRingtonesList(runner_); });
  wxButton* get = MakeButton(this, _("Get ringtone"), {10, 35}, wxDefaultSize, "GetRingtoneButton2");
  wxTextCtrl* location =
      Describe(MakeField(this, "1", {90, 35}, {20, 20}, "GetRingtoneLocation2"), _("Get ringtone, location"));
  get->Bind(wxEVT_BUTTON, [this, location](wxCommandEvent&) { GetRingtone(runner_, location); });
  wxButton* phone = MakeButton(this, _("Get phone ringtone"), {10, 60}, wxDefaultSize, "GetPhoneRingtoneButton2");
  wxTextCtrl* phoneLocation = Describe(MakeField(this, "1", {120, 60}, {20, 20}, "GetPhoneRingtoneLocation2"),
                                       _("Get phone ringtone, location"));
  phone->Bind(wxEVT_BUTTON, [this, phoneLocation](wxCommandEvent&) { GetPhoneRingtone(runner_, phoneLocation); });

  // Each format's last field is the word passed to --copyringtone, and its extension is the
  // target's default.
  chooser_ = new FormatChooser(
      Top(), {"RingtoneConvertFrame", "RingtoneFormatPanel", "okButtonRingtone", "CancelButtonRingtone"},
      {{"RTTL", {70, 20}, "RTTLRadio", ".rtt", "RTTL"}, {"BInary", {70, 40}, "BinaryRadio", ".bin", "BINARY"}});
  // RTTL starts selected. The dialog is built once here, so a user's choice carries over to the
  // next conversion.
  chooser_->Select(0);

  MakeButton(this, _("Load ringtone"), {30, 100}, wxDefaultSize, "LoadRingtoneButton")
      ->Bind(wxEVT_BUTTON, &RingtonesPage::OnLoadRingtone, this);
  MakeButton(this, _("Upload to phone"), {120, 100}, wxDefaultSize, "SetRingtoneButton")
      ->Bind(wxEVT_BUTTON, &RingtonesPage::OnSetRingtone, this);
  MakeLabel(this, _("In memory:"), {35, 130}, "SetRingtoneMemoryLabel");
  memory_ = MakeLabel(this, "xxxxxx", {35, 150}, "SetRingtoneMemory");
  name_ = MakeField(this, "", {120, 140}, {80, 20}, "SetRingtoneName");
  Describe(name_, _("Name (on phone):"), MakeLabel(this, _("Name (on phone):"), {120, 125}, "SetRingtoneNameLabel"));
  location_ = MakeField(this, "", {120, 170}, {20, 20}, "SetRingtoneLocation");
  Describe(location_, _("Location"), MakeLabel(this, _("Location"), {150, 170}, "SetRingtoneLocationLabel"));
  scale_ = MakeField(this, "", {120, 200}, {20, 20}, "SetRingtoneScale");
  Describe(scale_, _("Scale"), MakeLabel(this, _("Scale"), {150, 200}, "SetRingtoneScaleLabel"));
  MakeButton(this, _("Convert ringtone"), {200, 10}, wxDefaultSize, "RingtoneConvertButton")
      ->Bind(wxEVT_BUTTON, &RingtonesPage::OnRingtoneConvert, this);
  MakeButton(this, _("Nokia Composer"), {200, 35}, wxDefaultSize, "RingtoneComposerButton")
      ->Bind(wxEVT_BUTTON, &RingtonesPage::OnRingtoneComposer, this);
}

// Returns false on cancel or refusal. The members change only on success, so the previously loaded
// file stays current.
bool RingtonesPage::ChooseFile(const wxString& prompt) {
  const wxString path = session_.Files().Choose(prompt, "*.txt", wxFD_OPEN);
  if (path.empty()) return false;
  // The tool would wait on a pipe and read a device without end: only an
  // ordinary file of a ringtone's size goes to it.
  const std::string refused = CheckPickedFile(path.utf8_string(), kRingtoneFileLimit);
  if (!refused.empty()) {
    // TRANSLATORS: the title of the box that says a chosen ringtone file is not taken.
    wxMessageBox(wxString::FromUTF8(refused), _("Ringtone"), wxOK | wxICON_ERROR, this);
    return false;
  }
  const wxFileName file(path);
  ringtoneSource_ = file.GetFullName();
  // GetPath has no trailing separator, so the session's slash is added for RingtoneFile to
  // concatenate. For example, /tmp/r/a.txt gives a.txt and /tmp/r plus the slash.
  ringtonePath_ = file.GetPath() + session_.Os().slash;
  memory_->SetLabelText(ringtoneSource_);
  return true;
}

// Joins folder and name and quotes the whole through QuotePath, so callers paste it straight into
// a command line.
wxString RingtonesPage::RingtoneFile() const { return QuotePath(ringtonePath_ + ringtoneSource_); }

void RingtonesPage::OnLoadRingtone(wxCommandEvent&) { ChooseFile(_("Select ringtone to be uploaded to phone")); }

void RingtonesPage::OnSetRingtone(wxCommandEvent&) {
  // ringtoneSource_ stays empty until ChooseFile has succeeded once.
  if (ringtoneSource_.empty()) {
    wxMessageBox(_("No ringtone! Choose one with \"Load ringtone\" first."), _("Ringtone upload"),
                 wxOK | wxICON_INFORMATION, Top());
    return;
  }
  // A field counts as empty when its first line is blank by IsBlank.
  const auto empty = [](const wxTextCtrl* field) { return IsBlank(field->GetLineText(0)); };
  const auto piece = [&](const char* option, const wxTextCtrl* field) {
    // An empty field contributes a single blank, so the option is left out but the spacing stays.
    return empty(field) ? wxString(" ") : option + Typed(field);
  };
  // Scaling is a flag without a value for the tool: any text in the field
  // asks for it.
  const wxString scale = empty(scale_) ? " " : " -scale ";
  // The name is one argument for the tool, blanks and all.
  const wxString name = empty(name_) ? wxString(" ") : " -name " + QuoteOneValue(name_->GetLineText(0));
  // For example, location 3 with empty scale and name gives --setringtone, the quoted file,
  // -location with 3, and only blanks after it.
  runner_.Run(Command::Tool(" --setringtone " + RingtoneFile() + " " + piece(" -location ", location_) + " " + scale +
                            " " + name)
                  .Tight()
                  .KeepingPane()
                  .Fresh());
}

void RingtonesPage::OnRingtoneConvert(wxCommandEvent&) {
  // The format box appears only when a file was taken, and the save step runs only when the box
  // answers Save.
  if (ChooseFile(_("Select ringtone to be converted")) && chooser_->Choose()) OkClickedRingtone();
}

void RingtonesPage::OkClickedRingtone() {
  const FormatChooser::Format& format = chooser_->Selected();
  // The filter is empty; the chosen format's extension is the one offered for the target.
  const wxString target = session_.Files().ChooseTarget(_("Save File As"), "", format.extension);
  if (target.empty()) return;
  runner_.Run(Command::Tool(" --copyringtone " + RingtoneFile() + " " + QuotePath(target) + " " + format.word)
                  .Tight()
                  .KeepingPane()
                  .Fresh());
}

void RingtonesPage::OnRingtoneComposer(wxCommandEvent&) {
  // Compose has no format or target: only the chosen file goes to the tool.
  if (ChooseFile(_("Select ringtone to be displayed in Nokia Composer format")))
    runner_.Run(Command::Tool(" --nokiacomposer " + RingtoneFile()).Tight().KeepingPane().Fresh());
}

}  // namespace quorvel
