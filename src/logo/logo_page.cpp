/*
 * Runs the Logo tab: each button builds a command line for the external tool, runs it through the
 * runner with its output sent to gammu.tmp, and judges success by that output file's size. Two
 * Kind records, startup_ and operator_, hold what differs between the logos and point at their
 * LogoPreview, which draws the tool's text drawing into an off-screen bitmap and copies it onto
 * the page on paint. Saving goes through the shared format dialog: ShowSaveDialog records which
 * logo is meant, and the dialog's save callback, bound in Build, calls OkClicked.
 */
#include "logo/logo_page.h"

#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "runner/quote.h"
#include "runner/runner.h"
#include "runner/shell.h"

namespace quorvel {

// The bitmap stays selected into dc_ for the preview's life, so Draw and Black work on it
// directly; the white background and black pen make Clear blank it and DrawPoint mark black
// pixels.
LogoPreview::LogoPreview(const LogoShape& logoShape, wxPoint place)
    : shape(logoShape), at(place), bitmap_(logoShape.width, logoShape.height) {
  dc_.SelectObject(bitmap_);
  dc_.SetBackground(*wxWHITE_BRUSH);
  dc_.SetPen(*wxBLACK_PEN);
  Clear();
}

void LogoPreview::Clear() { dc_.Clear(); }

// Only sets black pixels and never whitens, so callers clear first; black must hold width * height
// entries in row-major order, as DecodeLogo gives.
void LogoPreview::Draw(const std::vector<bool>& black) {
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x)
      if (black[static_cast<std::size_t>(y) * shape.width + x]) dc_.DrawPoint(x, y);
}

void LogoPreview::PaintOn(wxDC& dc) { dc.Blit(at, wxSize(shape.width, shape.height), &dc_, wxPoint(0, 0)); }

// A pixel that cannot be read counts as white; otherwise a red channel below 128 counts as black.
bool LogoPreview::Black(int x, int y) {
  wxColour colour;
  return dc_.GetPixel(x, y, &colour) && colour.Red() < 128;
}

FormatChooser* LogoPage::MakeFormatDialog(wxWindow* frame) {
  auto* chooser = new FormatChooser(frame, {"FormatDialog", "FormatPanel", "okButton", "CancelButton"},
                                    {{"NLM (Nokia Logo Manager", {20, 20}, "nlmRadio", ".nlm", ""},
                                     {"BMP (Windows BitMaP)", {20, 40}, "bmpRadio", ".bmp", ""},
                                     {"ASCII (text format)", {20, 60}, "ASCIIRadio", ".txt", ""}});
  // Index 2, the ASCII .txt entry, is the default choice.
  chooser->Select(2);
  return chooser;
}

LogoPage::LogoPage(wxNotebook* tabs, Runner& runner, FormatChooser* formatDialog,
                   std::unique_ptr<LogoPreviews> previews)
    : Page(tabs, "tabLogo", "Logo", runner), formatDialog_(formatDialog), previews_(std::move(previews)) {
  // The Kinds point into previews_, which the page owns, so the pointers stay valid for the page's
  // life.
  startup_.preview = &previews_->startup;
  operator_.preview = &previews_->operator_;
}

void LogoPage::Build() {
  const auto button = [this](const char* caption, wxPoint pos, wxSize size, const char* name) {
    return MakeButton(this, caption, pos, size, name);
  };
  MakeBox(this, "Startup logo", {10, 5}, {225, 116}, "LogoStartupBox");
  button("Get", {20, 20}, {40, 20}, "LogoStartupGetButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    GetClick(startup_);
  });
  button("Load from file", {15, 95}, {90, 20}, "LogoStartupLoadButton")
      ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FileOpen(startup_); });
  button("Save/convert to file", {110, 95}, {120, 20}, "LogoStartupSaveButton")
      ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowSaveDialog(STARTUP); });
  button("Set", {180, 20}, {40, 20}, "LogoStartupSetButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SetClick(startup_);
  });
  MakeLabel(this, "File name: ", {40, 75}, "LogoStartupNameLabel");
  startup_.label = MakeLabel(this, "xxxx", {110, 75}, "LogoStartupNameText");

  MakeBox(this, "Operator logo", {10, 122}, {225, 100}, "LogoOperatorBox");
  button("Get", {20, 137}, {40, 20}, "LogoOperatorGetButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    GetClick(operator_);
  });
  button("Load from file", {15, 192}, {90, 20}, "LogoOperatorLoadButton")
      ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FileOpen(operator_); });
  button("Save/convert to file", {110, 192}, {120, 20}, "LogoOperatorSaveButton")
      ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowSaveDialog(OPERATOR); });
  button("Set", {180, 137}, {40, 20}, "LogoOperatorSetButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SetClick(operator_);
  });
  MakeLabel(this, "File name: ", {40, 162}, "LogoOperatorNameLabel");
  operator_.label = MakeLabel(this, "xxxx", {110, 162}, "LogoOperatorNameText");
  MakeLabel(this, "NetCode", {105, 175}, "LogoOperatorNetCodeLabel", {60, 20});
  netCode_ = MakeField(this, "000 00", {155, 174}, {60, 20}, "LogoOperatorNetCode");

  // Caller logos and pictures are not offered yet: these do nothing.
  button("Get", {330, 20}, {40, 20}, "LogoCallerGetButton");
  button("Set", {490, 20}, {40, 20}, "LogoCallerSetButton");
  button("Get", {330, 120}, {40, 20}, "PictureGetButton");
  button("Set", {490, 120}, {40, 20}, "PictureSetButton");

  Bind(wxEVT_PAINT, &LogoPage::onPaint, this);
  // The dialog's callback carries no logo type; OkClicked takes it from logoType_, which
  // ShowSaveDialog sets.
  formatDialog_->OnSave([this] { OkClicked(); });
}

void LogoPage::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  previews_->startup.PaintOn(dc);
  previews_->operator_.PaintOn(dc);
}

void LogoPage::GetClick(Kind& kind) {
  // The old operator download is removed before the tool writes a new one.
  if (kind.type == OPERATOR) RemoveFile(kind.downloadFile);
  runner_.Run(Variant::E, runner_.Gammu(wxString(" --getbitmap ") + kind.word + " " + kind.downloadFile + " " +
                                        " >gammu.tmp"));
  // The tool prints the logo drawn as text when the download worked: more
  // than 1000 bytes. A missing gammu.tmp was already reported.
  const wxFileName output(kOutputFile);
  if (output.FileExists()) {
    // A failed download ends here without touching the preview or the chosen file name.
    if (output.GetSize() <= 1000) {
      wxMessageBox("Logo downloading FAILED!", "Logo download", wxOK | wxICON_ERROR, runner_.Frame());
      return;
    }
    wxMessageBox(wxString("Logo downloaded and saved to ") + kind.savedText, "Logo download",
                 wxOK | wxICON_INFORMATION, runner_.Frame());
    // The operator download's text drawing in gammu.tmp is replaced by converting logo-op.nlm, so
    // the preview below shows it.
    if (kind.type == OPERATOR)
      runner_.Run(Variant::E, runner_.Gammu(" --copybitmap OPERATOR logo-op.nlm >gammu.tmp"));
  }
  // Also reached when gammu.tmp is missing; either way the downloaded file becomes the one Set
  // uploads.
  Preview(kind);
  kind.fileName = kind.downloadFile;
}

void LogoPage::SetClick(Kind& kind) {
  if (kind.fileName.empty()) {
    wxMessageBox("No logo!", "Logo upload", wxOK | wxICON_INFORMATION, runner_.Frame());
    return;
  }
  wxString line = wxString(" --setbitmap ") + kind.word + " " + QuotePath(kind.File());
  // The operator logo also carries the network code as typed in the NetCode field.
  if (kind.type == OPERATOR) line += " " + Typed(netCode_);
  runner_.Run(Variant::F, runner_.Gammu(line + " >gammu.tmp"));
  // The tool prints nothing when the upload worked.
  const wxFileName output(kOutputFile);
  // A missing output file ends the click with no message here; an empty one means success and any
  // output means failure.
  if (!output.FileExists()) return;
  wxMessageBox(output.GetSize() == 0 ? "Logo uploaded." : "Logo NOT uploaded.", "Logo upload",
               wxOK | wxICON_INFORMATION, runner_.Frame());
}

void LogoPage::FileOpen(Kind& kind) {
  const wxString path = runner_.Files().Choose("Open File", "*.txt;*.bmp;*.nlm", wxFD_OPEN);
  if (path.empty()) return;
  const wxFileName file(path);
  kind.fileName = file.GetFullName();
  // filePath keeps the separator so File() is a plain concatenation, e.g. folder /home/u,
  // separator / and logo.bmp give /home/u/logo.bmp.
  kind.filePath = file.GetPath() + runner_.Os().slash;
  // The tool draws bitmaps and NLM files as text; a text logo already is one.
  const wxString ending = kind.fileName.Right(4);
  if (ending == ".bmp" || ending == ".nlm")
    runner_.Run(Variant::I, runner_.Gammu(" --copybitmap " + QuotePath(kind.File()) + " >gammu.tmp"));
  kind.label->SetLabel(kind.fileName);
  Preview(kind);
}

void LogoPage::Preview(Kind& kind) {
  // On Linux nothing is drawn and the preview keeps its last picture.
  if (!runner_.Os().isLinux) OpenLogo(kind, kOutputFile);
}

void LogoPage::OpenLogo(Kind& kind, const char* logoFile) {
  LogoPreview& preview = *kind.preview;
  // Cleared first so a failed read leaves the preview white rather than showing the previous logo.
  preview.Clear();
  std::ifstream in(logoFile, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  std::vector<bool> black;
  // !in covers a file that could not be opened; then DecodeLogo is not called and black stays
  // empty.
  if (!in || !DecodeLogo(bytes.str(), preview.shape, black)) {
    wxMessageDialog(nullptr, "Failed! Please retry - ", "Message", wxOK | wxICON_NONE | wxDIALOG_NO_PARENT)
        .ShowModal();
    // Repaints the page so the cleared preview shows white.
    Refresh();
    return;
  }
  preview.Draw(black);
  wxClientDC dc(this);
  // Drawn at once through a client DC; RefreshRect also asks for a paint of the same area so the
  // picture survives the next redraw.
  preview.PaintOn(dc);
  RefreshRect(wxRect(preview.at, wxSize(preview.shape.width, preview.shape.height)));
}

void LogoPage::ShowSaveDialog(LogoType type) {
  logoType_ = type;
  formatDialog_->Show();
  formatDialog_->Raise();
}

void LogoPage::OkClicked() {
  // Hidden first so the file dialog does not open over it.
  formatDialog_->Hide();
  const wxString chosen = runner_.Files().Choose("Save File As", "*.*", wxFD_SAVE);
  if (chosen.empty()) return;
  // WithExtension applies the chosen format's extension (.nlm, .bmp or .txt); the tool then
  // converts the logo's current file into the target, passing the logo kind's word.
  const wxString target = WithExtension(chosen, formatDialog_->Selected().extension);
  const Kind& kind = logoType_ == OPERATOR ? operator_ : startup_;
  runner_.Run(Variant::E, runner_.Gammu(" --copybitmap " + QuotePath(kind.File()) + " " + QuotePath(target) + " " +
                                        kind.word + " >gammu.tmp"));
}

}  // namespace quorvel
