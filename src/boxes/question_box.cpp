#include "boxes/question_box.h"

#include <gtk/gtk.h>

#include <wx/translation.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "boxes/box_layout.h"
#include "core/engine/output_lines.h"
#include "core/engine/tool_errors.h"

namespace quorvel {

namespace {

// What the tool's answers beyond yes and no mean, for their tooltips. The
// tool words them in its own language (IMMER, EINMAL, NIE), always in the
// order yes/no/ALL/ONLY/NONE: the place tells the meaning.
wxString Meaning(std::size_t place, std::size_t count) {
  if (count != 5) return {};
  if (place == 2) return _("Yes to this and every later question");
  if (place == 3) return _("Yes to this, no to every later question");
  if (place == 4) return _("No to this and every later question");
  return {};
}

}  // namespace

QuestionBox::QuestionBox(wxWindow* parent, const ToolQuestion& question)
    : wxDialog(parent, wxID_ANY, _("Question from gammu"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX,
               "QuestionBox"),
      question_(DecodeToolText(question.text)),
      words_(question.answers) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddBoxText(this, top, question_, "Question");

  BoxButtons answers(this);
  wxButton* no = nullptr;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const int id = AnswerId(i);
    auto* button = new wxButton(answers.Parent(), id, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "Answer" + wxString::FromUTF8(words_[i]));
    button->SetLabelText(wxString::FromUTF8(AnswerCaption(words_[i])));
    const wxString meaning = Meaning(i, words_.size());
    if (!meaning.empty()) button->SetToolTip(meaning);
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); });
    answers.Add(button);
    buttons_.push_back(button);
    // The tool's "no" comes second, whatever its language.
    if (i == 1) no = button;
  }
  answers.PlaceIn(top);
  SetSizerAndFit(top);

  // Escape and the close box stop the command.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      EndModal(wxID_CANCEL);
    else
      event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  if (no) {
    no->SetDefault();
    SetDefaultItem(no);
    no->SetFocus();
  }
  // Once shown, the box is on top and has the keys, whatever window had
  // them while the command ran.
  wxWindow* focus = no ? no : buttons_.empty() ? nullptr : buttons_.front();
  Bind(wxEVT_SHOW, [this, focus](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    CallAfter([this, focus] {
      // Raised and made the active window: asked of the window manager where
      // there is one, done by the toolkit itself where there is none.
      Raise();
      gtk_window_present(GTK_WINDOW(GetHandle()));
      if (focus) focus->SetFocus();
    });
  });
  CentreOnParent();
}

int QuestionBox::IdOf(const std::string& word) const {
  for (std::size_t i = 0; i < words_.size(); ++i)
    if (words_[i] == word) return AnswerId(i);
  return wxID_NONE;
}

}  // namespace quorvel
