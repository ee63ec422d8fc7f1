#pragma once
#include <vector>

#include <wx/dc.h>

#include "core/logo/ascii_logo.h"
#include "pages/format_chooser.h"
#include "pages/page.h"

namespace quorvel {

// A preview area of the page: empty until a logo is drawn in it, then the
// logo scaled to fit the area with square pixels, centred.
class LogoPreview {
 public:
  // The area is the free place on the page at `at`; a logo of `shape` is
  // what the tool's older drawings hold.
  LogoPreview(const LogoShape& shape, wxRect place) : shape(shape), area(place) {}

  void Clear() { drawing_ = {}; }
  void Draw(const LogoDrawing& drawing) { drawing_ = drawing; }
  bool Empty() const { return drawing_.black.empty(); }
  const LogoDrawing& Drawing() const { return drawing_; }
  // Whether the logo is larger than the area, so only its top left shows.
  bool Cut() const {
    return !Empty() && PlaceLogo(drawing_.width, drawing_.height, area.GetWidth(), area.GetHeight()).scale == 0;
  }
  // Where the logo stands in the area, and at what scale.
  LogoPlacement Placement() const;
  // Paints the logo at its place on `dc` (the page); nothing while empty.
  void PaintOn(wxDC& dc) const;

  const LogoShape shape;
  const wxRect area;

 private:
  LogoDrawing drawing_;
};

struct LogoPreviews {
  // Between the Get and Set buttons, above the file name; the operator's
  // above its Load and Save buttons.
  LogoPreview startup{kStartupShape, {77, 20, 100, 50}};
  LogoPreview operator_{kOperatorShape, {84, 140, 100, 22}};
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
  // Draws the tool's text drawing in gammu.tmp in the kind's preview.
  void Preview(Kind& kind);
  void OpenLogo(Kind& kind, const char* logoFile);
  void ShowSaveDialog(LogoType type);
  void OkClicked();
  // The tool's drawing of the logo (its answer) into `target`.
  void CopyDrawing(const wxString& target);
  void OnPaint(wxPaintEvent&);

  FormatChooser* formatDialog_ = nullptr;
  LogoPreviews previews_;
  Kind startup_{STARTUP, "STARTUP", "logo.nlm", "LOGO.NLM", "", ""};
  Kind operator_{OPERATOR, "OPERATOR", "logo-op.nlm", "LOGO-OP.NLM", "", ""};
  LogoType logoType_ = NONE;
  wxTextCtrl* netCode_ = nullptr;
};

}  // namespace quorvel
