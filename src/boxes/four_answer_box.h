#pragma once
#include <wx/dialog.h>

class wxButton;

namespace quorvel {

// A confirmation with four answers: Yes, No, OK and Cancel, no icon. No is
// the default and holds the focus, so Enter answers No; Escape and closing
// the window answer Cancel. ShowModal returns wxYES, wxNO, wxOK or wxCANCEL.
class FourAnswerBox : public wxDialog {
 public:
  FourAnswerBox(wxWindow* parent, const wxString& message, const wxString& caption);

  wxButton* NoButton() const { return no_; }
  const wxString& Message() const { return message_; }

 private:
  wxString message_;
  wxButton* no_ = nullptr;
};

// Shows the box modally and returns its answer.
int AskFourAnswers(wxWindow* parent, const wxString& message, const wxString& caption);

// Whether an answer of the box means "go on": Yes and OK do; No, Cancel,
// Escape and the close box stop.
inline bool GoesOn(int answer) { return answer == wxYES || answer == wxOK; }

}  // namespace quorvel
