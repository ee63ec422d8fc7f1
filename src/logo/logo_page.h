#pragma once
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "logo/ascii_logo.h"
#include "pages/format_chooser.h"
#include "pages/page.h"

namespace quorvel {

// A preview picture, kept selected in its memory DC for the whole run and
// white until a preview succeeds.
class LogoPreview {
 public:
  LogoPreview(const LogoShape& shape, wxPoint at);

  void Clear();
  void Draw(const std::vector<bool>& black);
  // Copies the picture to its place on `dc` (the page).
  void PaintOn(wxDC& dc);
  bool Black(int x, int y);

  const LogoShape shape;
  const wxPoint at;

 private:
  wxBitmap bitmap_;
  wxMemoryDC dc_;
};

struct LogoPreviews {
  LogoPreview startup{kStartupShape, {77, 20}};
  LogoPreview operator_{kOperatorShape, {84, 140}};
};

// Startup and operator logos: download, upload, load, convert, preview.
class LogoPage : public Page {
 public:
  LogoPage(wxNotebook* tabs, Runner& runner, Session& session);

  LogoPreviews& Previews() { return previews_; }
  FormatChooser* FormatDialog() const { return formatDialog_; }

 private:
  enum LogoType { NONE = 0, STARTUP = 1, OPERATOR = 2 };

  // What differs between the two kinds of logo.
  struct Kind {
    LogoType type;
    const char* word;
    const char* downloadFile;
    const char* savedText;
    wxString fileName;  // without its folder
    wxString filePath;  // its folder with the separator, or empty
    wxStaticText* label = nullptr;
    LogoPreview* preview = nullptr;
    wxString File() const { return filePath + fileName; }
  };

  // Where one kind's box and controls stand, and how they are named.
  struct KindLayout {
    const char* title;
    const char* namePrefix;
    int boxY, boxHeight, getY, loadY, nameY;
  };
  void BuildKind(Kind& kind, const KindLayout& at);

  void GetClick(Kind& kind);
  void SetClick(Kind& kind);
  void FileOpen(Kind& kind);
  // Whether the tool reads the file at `path` as a logo; tells the user
  // when it does not.
  bool ToolReadsLogo(const wxString& path);
  // Draws the tool's text drawing in gammu.tmp, where the system is not Linux.
  void Preview(Kind& kind);
  void OpenLogo(Kind& kind, const char* logoFile);
  void ShowSaveDialog(LogoType type);
  void OkClicked();
  void OnPaint(wxPaintEvent&);

  FormatChooser* formatDialog_ = nullptr;
  LogoPreviews previews_;
  Kind startup_{STARTUP, "STARTUP", "logo.nlm", "LOGO.NLM", "", ""};
  Kind operator_{OPERATOR, "OPERATOR", "logo-op.nlm", "LOGO-OP.NLM", "", ""};
  LogoType logoType_ = NONE;
  wxTextCtrl* netCode_ = nullptr;
};

}  // namespace quorvel
