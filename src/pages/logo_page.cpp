#include "pages/logo_page.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/output_lines.h"
#include "core/engine/quote.h"
#include "runner/runner.h"
#include "runner/session.h"
#include "runner/shell.h"
#include "core/engine/translated.h"

namespace quorvel {

LogoPlacement LogoPreview::Placement() const {
  const LogoPlacement fit = PlaceLogo(drawing_.width, drawing_.height, area.GetWidth(), area.GetHeight());
  if (fit.scale > 0 || Empty()) return fit;
  // Larger than the area: one logo pixel a screen pixel, its top left shown.
  return {1, 0, 0};
}

void LogoPreview::PaintOn(wxDC& dc) const {
  if (Empty()) return;
  const LogoPlacement place = Placement();
  const int width = std::min(drawing_.width * place.scale, area.GetWidth());
  const int height = std::min(drawing_.height * place.scale, area.GetHeight());
  const wxPoint origin = area.GetTopLeft() + wxPoint(place.x, place.y);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(origin, wxSize(width, height));
  dc.SetBrush(*wxBLACK_BRUSH);
  for (int y = 0; y < drawing_.height && y * place.scale < height; ++y)
    for (int x = 0; x < drawing_.width && x * place.scale < width; ++x)
      if (drawing_.black[static_cast<std::size_t>(y) * drawing_.width + x])
        dc.DrawRectangle(origin + wxPoint(x * place.scale, y * place.scale), wxSize(place.scale, place.scale));
}

void LogoPage::BuildKind(Kind& kind, const KindLayout& at) {
  const wxString name = at.namePrefix;
  MakeBox(this, wxGetTranslation(at.title), {10, at.boxY}, {225, at.boxHeight}, name + "Box");
  MakeButton(this, _("Get"), {20, at.getY}, {40, 20}, name + "GetButton")
      ->Bind(wxEVT_BUTTON, [this, &kind](wxCommandEvent&) { GetClick(kind); });
  MakeButton(this, _("Load from file"), {15, at.loadY}, {90, 20}, name + "LoadButton")
      ->Bind(wxEVT_BUTTON, [this, &kind](wxCommandEvent&) { FileOpen(kind); });
  MakeButton(this, _("Save/convert to file"), {110, at.loadY}, {120, 20}, name + "SaveButton")
      ->Bind(wxEVT_BUTTON, [this, &kind](wxCommandEvent&) { ShowSaveDialog(kind.type); });
  MakeButton(this, _("Set"), {180, at.getY}, {40, 20}, name + "SetButton")
      ->Bind(wxEVT_BUTTON, [this, &kind](wxCommandEvent&) { SetClick(kind); });
  MakeLabel(this, _("File name: "), {40, at.nameY}, name + "NameLabel");
  kind.label = MakeLabel(this, "xxxx", {110, at.nameY}, name + "NameText");
}

LogoPage::LogoPage(wxNotebook* tabs, Runner& runner, Session& session) : Page(tabs, "tabLogo", runner, session) {
  formatDialog_ = new FormatChooser(Top(), {"FormatDialog", "FormatPanel", "okButton", "CancelButton"},
                                    {{_("NLM (Nokia Logo Manager"), {20, 20}, "nlmRadio", ".nlm", ""},
                                     {_("BMP (Windows BitMaP)"), {20, 40}, "bmpRadio", ".bmp", ""},
                                     {_("ASCII (text format)"), {20, 60}, "ASCIIRadio", ".txt", ""}});
  formatDialog_->Select(2);
  startup_.preview = &previews_.startup;
  operator_.preview = &previews_.operator_;

  BuildKind(startup_, {wxTRANSLATE("Startup logo"), "LogoStartup", 5, 116, 20, 95, 75});
  BuildKind(operator_, {wxTRANSLATE("Operator logo"), "LogoOperator", 122, 100, 137, 192, 162});
  wxStaticText* netCodeLabel = MakeLabel(this, _("NetCode"), {105, 175}, "LogoOperatorNetCodeLabel", {60, 20});
  netCode_ =
      Describe(MakeField(this, "000 00", {155, 174}, {60, 20}, "LogoOperatorNetCode"), _("NetCode"), netCodeLabel);

  // Caller logos and pictures are not offered yet: their buttons say so
  // instead of taking a click that does nothing.
  const auto unavailable = [this](const wxString& caption, wxPoint pos, const char* name, const wxString& tip) {
    wxButton* button = MakeButton(this, caption, pos, {40, 20}, name);
    button->SetToolTip(tip);
    button->Disable();
  };
  unavailable(_("Get"), {330, 20}, "LogoCallerGetButton", _("Getting a caller logo is not available yet."));
  unavailable(_("Set"), {490, 20}, "LogoCallerSetButton", _("Setting a caller logo is not available yet."));
  unavailable(_("Get"), {330, 120}, "PictureGetButton", _("Getting a picture is not available yet."));
  unavailable(_("Set"), {490, 120}, "PictureSetButton", _("Setting a picture is not available yet."));

  Bind(wxEVT_PAINT, &LogoPage::OnPaint, this);
}

void LogoPage::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  previews_.startup.PaintOn(dc);
  previews_.operator_.PaintOn(dc);
}

void LogoPage::GetClick(Kind& kind) {
  if (kind.type == OPERATOR) RemoveFile(kind.downloadFile);
  if (!runner_.Run(
          Command::Tool(wxString(" --getbitmap ") + kind.word + " " + kind.downloadFile + " ").Tight().KeepingPane()))
    return;
  // The tool prints the logo drawn as text when the download worked: more
  // than 1000 bytes. A missing gammu.tmp was already reported.
  if (const std::optional<std::string> answer = ReadRegularFile(kOutputFile)) {
    if (answer->size() <= 1000) {
      wxMessageBox(_("Logo downloading FAILED!"), _("Logo download"), wxOK | wxICON_ERROR, Top());
      return;
    }
    // TRANSLATORS: %s is the file the logo went to.
    wxMessageBox(wxString::Format(_("Logo downloaded and saved to %s"), kind.savedText), _("Logo download"),
                 wxOK | wxICON_INFORMATION, Top());
    // Draw the downloaded file again (one file name: the tool shows it).
    if (kind.type == OPERATOR) runner_.Run(Command::Tool(" --copybitmap logo-op.nlm").Tight().KeepingPane());
  }
  Preview(kind);
  // The download is now this kind's logo, wherever the last load came from.
  kind.fileName = kind.downloadFile;
  kind.filePath.clear();
}

void LogoPage::SetClick(Kind& kind) {
  if (kind.fileName.empty()) {
    wxMessageBox(_("No logo!"), _("Logo upload"), wxOK | wxICON_INFORMATION, Top());
    return;
  }
  wxString line = wxString(" --setbitmap ") + kind.word + " " + QuotePath(kind.File());
  // The tool takes the network code as one argument ("000 00").
  if (kind.type == OPERATOR) line += " " + QuoteOneValue(netCode_->GetLineText(0));
  if (!runner_.Run(Command::Tool(line).Tight().KeepingPane().Fresh())) return;
  // The tool prints nothing when the upload worked.
  const std::optional<std::string> answer = ReadRegularFile(kOutputFile);
  if (!answer) return;
  wxMessageBox(answer->empty() ? _("Logo uploaded.") : _("Logo NOT uploaded."), _("Logo upload"),
               wxOK | wxICON_INFORMATION, Top());
}

bool LogoPage::ToolReadsLogo(const wxString& path) {
  constexpr const char* kCheckFile = "logo-check.tmp";
  const RunOutcome outcome =
      runner_.Run(Command::Tool(" --copybitmap " + QuotePath(path)).ReadInto(kCheckFile).Shown(Command::Look::kHidden));
  if (!outcome) return false;  // the runner has said why
  const std::string answer = ReadRegularFile(kCheckFile).value_or(std::string());
  RemoveFile(kCheckFile);
  LogoDrawing drawing;
  if (ReadAnyDrawing(answer, drawing)) return true;
  const std::string said = answer.substr(0, answer.find('\n'));
  const wxString name = wxFileName(path).GetFullName();
  if (outcome.signal != 0) {
    // The tool crashed on the file (it aborts on the BMP files many
    // programs write by default: version 4 and 5 headers).
    // TRANSLATORS: %s is the file's name, then the signal's name, e.g. ABRT.
    wxString crashed = wxString::Format(_("%s cannot be used as a logo: the tool crashed on it (ended by signal %s)."),
                                        name, SignalName(outcome.signal));
    if (wxFileName(path).GetExt().Lower() == "bmp")
      // TRANSLATORS: "BMP3" is the name of a file format, as image programs name it.
      crashed += "\n" + _("The tool reads only the old BMP format: save the picture as BMP3 (for example "
                          "\"convert picture.png BMP3:logo.bmp\") and load that.");
    wxMessageBox(crashed + "\n" + _("The current logo is kept."), _("Load logo"), wxOK | wxICON_ERROR, Top());
    return false;
  }
  // TRANSLATORS: the first %s is the file's name, the second the tool's own words.
  const wxString why = said.empty() ? wxString::Format(_("%s cannot be used as a logo: the tool gave no answer."),
                                                       wxFileName(path).GetFullName())
                                    : wxString::Format(_("%s cannot be used as a logo: the tool says \"%s\""),
                                                       wxFileName(path).GetFullName(), DecodeToolText(said));
  wxMessageBox(why + "\n" + _("The current logo is kept."), _("Load logo"), wxOK | wxICON_ERROR, Top());
  return false;
}

void LogoPage::FileOpen(Kind& kind) {
  const wxString path = session_.Files().Choose(_("Open File"), "*.txt;*.bmp;*.nlm", wxFD_OPEN);
  if (path.empty()) return;
  // The tool would wait on a pipe and read a device without end: only an
  // ordinary file of a logo's size goes to it.
  const std::string refused = CheckPickedFile(path.utf8_string(), kLogoFileLimit);
  if (!refused.empty()) {
    wxMessageBox(wxString::FromUTF8(refused) + "\n" + _("The current logo is kept."), _("Load logo"),
                 wxOK | wxICON_ERROR, Top());
    return;
  }
  // Set and Save hand the current logo to the tool: only what it reads as a
  // logo becomes one.
  if (!ToolReadsLogo(path)) return;
  const wxFileName file(path);
  kind.fileName = file.GetFullName();
  kind.filePath = file.GetPath() + session_.Os().slash;
  // The tool's drawing of the logo, in the pane, its line shown like every
  // other button's.
  runner_.Run(Command::Tool(" --copybitmap " + QuotePath(kind.File())).Tight().KeepingPane());
  kind.label->SetLabelText(kind.fileName);
  Preview(kind);
}

void LogoPage::Preview(Kind& kind) { OpenLogo(kind, kOutputFile); }

void LogoPage::OpenLogo(Kind& kind, const char* logoFile) {
  LogoPreview& preview = *kind.preview;
  preview.Clear();
  RefreshRect(preview.area);
  const std::optional<std::string> text = ReadRegularFile(logoFile);
  // Today's tool draws with line feeds; older ones with carriage returns at
  // fixed places for the kind's shape.
  LogoDrawing drawing;
  std::vector<bool> black;
  if (text && !ReadAnyDrawing(*text, drawing) && DecodeLogo(*text, preview.shape, black))
    drawing = {preview.shape.width, preview.shape.height, black};
  if (drawing.black.empty()) {
    wxMessageDialog(nullptr, _("Failed! Please retry - "), _("Message"), wxOK | wxICON_NONE | wxDIALOG_NO_PARENT)
        .ShowModal();
    return;
  }
  preview.Draw(drawing);
  RefreshRect(preview.area);
  if (preview.Cut()) {
    const int width = std::min(drawing.width, preview.area.GetWidth()),
              height = std::min(drawing.height, preview.area.GetHeight());
    // TRANSLATORS: a picture's width and height in pixels, then the part of it the preview shows, e.g. "72 × 28" and
    // "72 × 22".
    const wxString note =
        wxString::Format(Translated("The logo is %d \u00D7 %d pixels: the preview shows its top left %d "
                                    "\u00D7 %d."),
                         drawing.width, drawing.height, width, height);
    auto* frame = dynamic_cast<wxFrame*>(Top());
    const wxString shown = frame && frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString();
    runner_.SetStatus(note + "   " + shown);
  }
}

void LogoPage::ShowSaveDialog(LogoType type) {
  // Nothing to convert yet: the tool would take the target for the source.
  if ((type == OPERATOR ? operator_ : startup_).fileName.empty()) {
    wxMessageBox(_("No logo!"), _("Logo conversion"), wxOK | wxICON_INFORMATION, Top());
    return;
  }
  logoType_ = type;
  if (formatDialog_->Choose()) OkClicked();
}

void LogoPage::OkClicked() {
  const wxString target = session_.Files().ChooseTarget(_("Save File As"), "*.*", formatDialog_->Selected().extension);
  if (target.empty()) return;
  const Kind& kind = logoType_ == OPERATOR ? operator_ : startup_;
  // The tool writes a bitmap whatever a ".txt" target is called; the text
  // form is its drawing of the logo, which it prints, so that is copied
  // once it has printed it. The line shows the copy as a shell would do it.
  const bool drawing = target.EndsWith(".txt");
  const Command convert =
      drawing ? Command::Tool(" --copybitmap " + QuotePath(kind.File()))
                    .ShownThen(wxString(" && cp ") + kOutputFile + " " + QuotePath(target))
              : Command::Tool(" --copybitmap " + QuotePath(kind.File()) + " " + QuotePath(target) + " " + kind.word);
  const RunOutcome outcome = runner_.Run(Command(convert).Tight().KeepingPane());
  if (drawing && outcome.Succeeded()) CopyDrawing(target);
}

void LogoPage::CopyDrawing(const wxString& target) {
  std::error_code error;
  std::filesystem::copy_file(kOutputFile, std::filesystem::path(target.utf8_string()),
                             std::filesystem::copy_options::overwrite_existing, error);
  // Said where the tool's own complaints go, as the copy always said it.
  if (error)
    std::fprintf(stderr, "cp: cannot copy %s to '%s': %s\n", kOutputFile, target.utf8_str().data(),
                 error.message().c_str());
}

}  // namespace quorvel
