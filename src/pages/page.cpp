/*
 * Defines the shared page base and its control makers. Each maker creates a wx control with
 * wxID_ANY, the given position, size and window name, as a child of the window passed in; as a wx
 * child, the control is destroyed with its parent. The constructor only stores the runner and
 * session references, so both must outlive every page.
 */
#include "pages/page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/engine/quote.h"

namespace quorvel {

// The page's window name is the one given, such as tabMain or tabRingtones.
Page::Page(wxNotebook* tabs, const wxString& name, Runner& runner, Session& session)
    : wxPanel(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      runner_(runner),
      session_(session) {}

wxButton* Page::MakeButton(wxWindow* parent, const wxString& caption, wxPoint pos, wxSize size, const wxString& name) {
  // Style 0 and the default validator: only text, geometry and name vary between buttons.
  return new wxButton(parent, wxID_ANY, caption, pos, size, 0, wxDefaultValidator, name);
}

wxTextCtrl* Page::MakeField(wxWindow* parent, const wxString& text, wxPoint pos, wxSize size, const wxString& name,
                            long style) {
  return new wxTextCtrl(parent, wxID_ANY, text, pos, size, style, wxDefaultValidator, name);
}

wxRadioButton* Page::MakeRadio(wxWindow* parent, const wxString& caption, wxPoint pos, const wxString& name,
                               wxSize size) {
  return new wxRadioButton(parent, wxID_ANY, caption, pos, size, 0, wxDefaultValidator, name);
}

wxCheckBox* Page::MakeCheck(wxWindow* parent, const wxString& caption, wxPoint pos, const wxString& name, wxSize size) {
  return new wxCheckBox(parent, wxID_ANY, caption, pos, size, 0, wxDefaultValidator, name);
}

wxStaticText* Page::MakeLabel(wxWindow* parent, const wxString& text, wxPoint pos, const wxString& name, wxSize size,
                              long style) {
  return new wxStaticText(parent, wxID_ANY, text, pos, size, style, name);
}

wxStaticBox* Page::MakeBox(wxWindow* parent, const wxString& caption, wxPoint pos, wxSize size, const wxString& name) {
  return new wxStaticBox(parent, wxID_ANY, caption, pos, size, 0, name);
}

wxPanel* Page::MakePanel(wxWindow* parent, wxPoint pos, wxSize size, const wxString& name) {
  return new wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL, name);
}

// Only the first line is read, so a multi-line field yields just its first line.
wxString Page::Typed(const wxTextCtrl* field) { return QuoteTyped(field->GetLineText(0)); }

}  // namespace quorvel
