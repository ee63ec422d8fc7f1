#pragma once
// What every notebook page has: its panel, the runner it sends commands
// through and the session it shares with the other pages; and the small
// makers every page uses to place its controls at their fixed pixels under
// their own names. Each page builds its controls, with their initial
// selections, in its constructor; whoever makes it puts it in the notebook.
#include <cstddef>

#include <wx/panel.h>
#include <wx/radiobut.h>

class wxButton;
class wxCheckBox;
class wxNotebook;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace quorvel {

class Runner;
class Session;

class Page : public wxPanel {
 public:
  Page(wxNotebook* tabs, const wxString& name, Runner& runner, Session& session);

  // Which of buttons[from, to) of one radio group is selected, or `to` when
  // none of them is.
  template <class Buttons>
  static std::size_t SelectedIn(const Buttons& buttons, std::size_t from, std::size_t to) {
    std::size_t selected = to;
    for (std::size_t i = from; i < to; ++i)
      if (buttons[i]->GetValue()) selected = i;
    return selected;
  }
  template <class Buttons>
  static std::size_t SelectedIn(const Buttons& buttons) {
    return SelectedIn(buttons, 0, buttons.size());
  }

 protected:
  static wxButton* MakeButton(wxWindow* parent, const wxString& caption, wxPoint pos, wxSize size,
                              const wxString& name);
  static wxTextCtrl* MakeField(wxWindow* parent, const wxString& text, wxPoint pos, wxSize size, const wxString& name,
                               long style = 0);
  static wxRadioButton* MakeRadio(wxWindow* parent, const wxString& caption, wxPoint pos, const wxString& name,
                                  wxSize size = wxDefaultSize);
  static wxCheckBox* MakeCheck(wxWindow* parent, const wxString& caption, wxPoint pos, const wxString& name,
                               wxSize size = wxDefaultSize);
  static wxStaticText* MakeLabel(wxWindow* parent, const wxString& text, wxPoint pos, const wxString& name,
                                 wxSize size = wxDefaultSize, long style = 0);
  static wxStaticBox* MakeBox(wxWindow* parent, const wxString& caption, wxPoint pos, wxSize size,
                              const wxString& name);
  static wxPanel* MakePanel(wxWindow* parent, wxPoint pos, wxSize size, const wxString& name);

  // A single-line field's text as typed, quoted only where the shell would
  // otherwise read it.
  static wxString Typed(const wxTextCtrl* field);

  // The main window: what the page's boxes and dialogs stand over.
  wxWindow* Top() const { return wxGetTopLevelParent(const_cast<Page*>(this)); }

  Runner& runner_;
  Session& session_;
};

}  // namespace quorvel
