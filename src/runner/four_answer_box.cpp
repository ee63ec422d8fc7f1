#include "runner/four_answer_box.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quorvel {

FourAnswerBox::FourAnswerBox(wxWindow* parent, const wxString& message,
                             const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "FourAnswerBox"),
      message_(message) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, message), wxSizerFlags().Border(wxALL, 12));

  struct Answer {
    wxWindowID id;
    const char* label;
    int code;
  };
  const Answer answers[] = {{wxID_YES, "Yes", wxYES},
                            {wxID_NO, "No", wxNO},
                            {wxID_OK, "OK", wxOK},
                            {wxID_CANCEL, "Cancel", wxCANCEL}};
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const Answer& answer : answers) {
    auto* button = new wxButton(this, answer.id, answer.label);
    const int code = answer.code;
    button->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) { EndModal(code); });
    row->Add(button, wxSizerFlags().Border(wxLEFT | wxRIGHT, 3));
    if (answer.id == wxID_NO) no_ = button;
  }
  top->Add(row, wxSizerFlags().Center().Border(wxALL, 10));
  SetSizerAndFit(top);

  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxCANCEL); });
  no_->SetDefault();
  SetDefaultItem(no_);
  no_->SetFocus();
  CentreOnParent();
}

int AskFourAnswers(wxWindow* parent, const wxString& message, const wxString& caption) {
  FourAnswerBox box(parent, message, caption);
  return box.ShowModal();
}

}  // namespace quorvel
