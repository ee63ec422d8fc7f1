#pragma once
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxButton;

namespace quorvel {

struct ToolQuestion;

// The tool's question with one button per answer it takes, in its order.
// "No" is the default where there is one, so Enter answers no; Escape and
// closing the box answer nothing: the command is to stop. ShowModal returns
// AnswerId(i) for the i-th answer, or wxID_CANCEL.
class QuestionBox : public wxDialog {
 public:
  QuestionBox(wxWindow* parent, const ToolQuestion& question);

  static int AnswerId(std::size_t index) { return wxID_HIGHEST + 1 + static_cast<int>(index); }
  // The id of the answer given in the tool's word, or wxID_NONE.
  int IdOf(const std::string& word) const;

  const wxString& Question() const { return question_; }
  const std::vector<wxButton*>& Buttons() const { return buttons_; }

 private:
  wxString question_;
  std::vector<std::string> words_;
  std::vector<wxButton*> buttons_;
};

}  // namespace quorvel
