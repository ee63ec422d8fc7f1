/*
 * Shows a modal box whose message wraps to at most 80 characters a line, above Yes, No, OK and
 * Cancel buttons. Each button ends the box with its wx answer flag, and No starts as the default
 * and focused button. AskFourAnswers builds the box on the stack, runs it modally and returns that
 * flag.
 */
#include "runner/four_answer_box.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "runner/box_text.h"

namespace quorvel {

FourAnswerBox::FourAnswerBox(wxWindow* parent, const wxString& message, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "FourAnswerBox"),
      message_(message) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // A long line wraps (at its blanks, or at the break points FitForBox puts
  // into long words), so the box stays narrower than the screen.
  auto* text = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "Message");
  text->SetLabelText(FitForBox(message));
  GtkLabel* label = GTK_LABEL(text->GetHandle());
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(label, 80);
  // The best size was measured before wrapping was set; dropping it makes the sizer measure the
  // wrapped label.
  text->InvalidateBestSize();
  top->Add(text, wxSizerFlags().Border(wxALL, 12));

  struct Answer {
    wxWindowID id;
    const char* label;
    int code;
  };
  // Each button ends the box with its answer flag (wxYES, wxNO and so on), not its window id, so
  // callers compare the result against flags.
  const Answer answers[] = {
      {wxID_YES, "Yes", wxYES}, {wxID_NO, "No", wxNO}, {wxID_OK, "OK", wxOK}, {wxID_CANCEL, "Cancel", wxCANCEL}};
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const Answer& answer : answers) {
    auto* button = new wxButton(this, answer.id, answer.label);
    const int code = answer.code;
    button->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) { EndModal(code); });
    row->Add(button, wxSizerFlags().Border(wxLEFT | wxRIGHT, 3));
    // Kept so that No can become the default and take focus once every button exists.
    if (answer.id == wxID_NO) no_ = button;
  }
  top->Add(row, wxSizerFlags().Center().Border(wxALL, 10));
  SetSizerAndFit(top);

  // Escape acts as the Cancel button, and closing the window also returns wxCANCEL, so every way
  // out gives one of the four flags.
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxCANCEL); });
  // With No as default and focused, Enter picks No.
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
