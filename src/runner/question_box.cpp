#include "runner/question_box.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "runner/box_layout.h"
#include "runner/output_lines.h"
#include "runner/tool_errors.h"

namespace quorvel {

namespace {

// What the tool's answers beyond yes and no mean, for their tooltips.
wxString Meaning(const std::string& word) {
  // Each answer word the tool may offer besides yes and no gets the sentence shown as its button's
  // tooltip.
  if (word == "ALL") return "Yes to this and every later question";
  if (word == "ONLY") return "Yes to this, no to every later question";
  if (word == "NONE") return "No to this and every later question";
  // Any other word yields empty text, and the caller then sets no tooltip.
  return {};
}

}  // namespace

// Puts one of the tool's questions to the user: the question's bytes are decoded as text, and each
// answer word gets a button with a caption from AnswerCaption and, for some words, a tooltip. A
// button ends the box with AnswerId of its index, while Escape and the close box end it with
// wxID_CANCEL. IdOf maps an answer word back to the id its button returns.
QuestionBox::QuestionBox(wxWindow* parent, const ToolQuestion& question)
    : wxDialog(parent, wxID_ANY, "Question from gammu", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX,
               "QuestionBox"),
      question_(DecodeToolText(question.text)),
      words_(question.answers) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddBoxText(this, top, question_, "Question");

  BoxButtons answers(this);
  wxButton* no = nullptr;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    // Ids come from the answer's index, so a caller can map a modal result back to words_[i]
    // through AnswerId(i).
    const int id = AnswerId(i);
    // The window name carries the raw word, while the label shows its caption.
    auto* button = new wxButton(answers.Parent(), id, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "Answer" + wxString::FromUTF8(words_[i]));
    button->SetLabelText(wxString::FromUTF8(AnswerCaption(words_[i])));
    const wxString meaning = Meaning(words_[i]);
    if (!meaning.empty()) button->SetToolTip(meaning);
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); });
    answers.Add(button);
    buttons_.push_back(button);
    // If several words have the caption No, the loop overwrites `no`, so the last of them becomes
    // the default.
    if (AnswerCaption(words_[i]) == "No") no = button;
  }
  answers.PlaceIn(top);
  SetSizerAndFit(top);

  // Escape and the close box stop the command.
  SetEscapeId(wxID_NONE);
  // With the escape id set to none, this hook alone handles Escape; every other key passes on.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      EndModal(wxID_CANCEL);
    else
      event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  // A question without a No answer keeps wx's own default button and focus.
  if (no) {
    no->SetDefault();
    SetDefaultItem(no);
    no->SetFocus();
  }
  CentreOnParent();
}

// Searches in order, so with duplicate words the first index wins; a word not offered gives
// wxID_NONE.
int QuestionBox::IdOf(const std::string& word) const {
  for (std::size_t i = 0; i < words_.size(); ++i)
    if (words_[i] == word) return AnswerId(i);
  return wxID_NONE;
}

}  // namespace quorvel
