#pragma once
// How the program's own boxes lay out what they are given, so that they fit
// the screen whatever a question or a line holds.
#include <wx/string.h>

class wxButton;
class wxScrolledWindow;
class wxSizer;
class wxWindow;
class wxWrapSizer;

namespace quorvel {

// The widest a box's text and rows of buttons get, beside `parent`.
int BoxWidth(wxWindow* parent);

// Adds `text` to `box`'s sizer `into`, literally (an "&" is no mnemonic),
// wrapped to fit the screen, in a scrolled area when it would be taller
// than half the screen. The label gets `name`.
void AddBoxText(wxWindow* box, wxSizer* into, const wxString& text, const wxString& name);

// A box's answer buttons, in rows that wrap at the box's width and scroll
// when they would take more than a third of the screen's height. Buttons
// are made with Parent() as their parent and handed to Add().
class BoxButtons {
 public:
  explicit BoxButtons(wxWindow* box);
  wxWindow* Parent() const;
  void Add(wxButton* button);
  // Puts the rows into the box's sizer, sized to their buttons.
  void PlaceIn(wxSizer* into);

 private:
  wxWindow* box_;
  wxScrolledWindow* area_;
  wxWrapSizer* rows_;
};

}  // namespace quorvel
