#pragma once
// What a screen reader says for a control, given where the control is made.
#include <wx/string.h>

class wxWindow;

namespace quorvel {

// Gives `control` the name a screen reader speaks (the text view of a
// multi-line field, which is what takes the focus) and, when given, relates
// it to the label beside it both ways. Returns the control.
template <class T>
T* Describe(T* control, const wxString& spoken, wxWindow* label = nullptr);

void DescribeWindow(wxWindow* control, const wxString& spoken, wxWindow* label);

// What a screen reader says of `control` after its name (its accessible
// description): the line of news under a table, for one.
void DescribeFurther(wxWindow* control, const wxString& description);

template <class T>
T* Describe(T* control, const wxString& spoken, wxWindow* label) {
  DescribeWindow(control, spoken, label);
  return control;
}

}  // namespace quorvel
