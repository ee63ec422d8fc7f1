/*
 * Builds a modal confirmation with four buttons and maps each button to the wx answer code that
 * ShowModal returns. AskFourAnswers is the one-call way to show it and get the answer.
 */
#include "boxes/four_answer_box.h"

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "boxes/box_layout.h"

namespace quorvel {

FourAnswerBox::FourAnswerBox(wxWindow* parent, const wxString& message, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "FourAnswerBox"),
      message_(message) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddBoxText(this, top, message, "Message");

  struct Answer {
    wxWindowID id;
    const char* label;
    int code;
  };
  // A button's id and its returned code differ. Ids such as wxID_YES make the buttons standard
  // ones to wx, while EndModal hands back the wxYES-style codes that GoesOn tests.
  const Answer answers[] = {{wxID_YES, wxTRANSLATE("Yes"), wxYES},
                            {wxID_NO, wxTRANSLATE("No"), wxNO},
                            {wxID_OK, wxTRANSLATE("OK"), wxOK},
                            {wxID_CANCEL, wxTRANSLATE("Cancel"), wxCANCEL}};
  BoxButtons row(this);
  for (const Answer& answer : answers) {
    auto* button = new wxButton(row.Parent(), answer.id, wxGetTranslation(answer.label));
    const int code = answer.code;
    button->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) { EndModal(code); });
    row.Add(button);
    // no_ is set only here, and later lines dereference it, so the table must keep a wxID_NO
    // entry.
    if (answer.id == wxID_NO) no_ = button;
  }
  row.PlaceIn(top);
  SetSizerAndFit(top);

  SetEscapeId(wxID_CANCEL);
  // Closing ends with wxCANCEL, the same answer Escape gives through the escape id.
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
