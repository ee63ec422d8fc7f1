#pragma once
#include <functional>
#include <vector>

#include <wx/frame.h>

class wxRadioButton;

namespace quorvel {

// The small "File format" window: a radio button per target format and
// Save / Cancel. It is modeless and lives as long as the main window;
// Cancel and the title-bar close box only hide it, and it keeps its
// selection between uses.
class FormatChooser : public wxFrame {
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

  FormatChooser(wxWindow* parent, const Names& names, std::vector<Format> formats, std::function<void()> onSave);

  const Format& Selected() const;
  void Select(std::size_t index);

 private:
  std::function<void()> onSave_;
  std::vector<Format> formats_;
  std::vector<wxRadioButton*> radios_;
};

}  // namespace quorvel
