#pragma once
#include <vector>

#include <wx/dialog.h>

class wxRadioButton;

namespace quorvel {

// The small "File format" box: a radio button per target format and
// Save / Cancel. It is modal: Enter (or Save) chooses, Escape, Cancel and
// the close box cancel. It lives as long as the main window and keeps its
// selection between uses.
class FormatChooser : public wxDialog {
 public:
  struct Format {
    const char* caption;
    wxPoint pos;
    const char* name;
    const char* extension;
    const char* word;  // the tool's name for the format, where it has one
  };
  struct Names {
    const char* frame;
    const char* panel;
    const char* save;
    const char* cancel;
  };

  FormatChooser(wxWindow* parent, const Names& names, std::vector<Format> formats);

  // Shows the box; whether a format was chosen.
  bool Choose();
  const Format& Selected() const;
  void Select(std::size_t index);

 private:
  std::vector<Format> formats_;
  std::vector<wxRadioButton*> radios_;
};

}  // namespace quorvel
