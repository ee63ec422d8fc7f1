#pragma once
// A new message in the Messages window: the numbers, typed or picked from
// the contacts Phone data has read, and the text.
#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "core/phonedata/backup.h"

class wxButton;
class wxListBox;
class wxTextCtrl;

namespace quorvel {

// One number of a contact, as the picker lists it.
struct PickableNumber {
  wxString label;  // "Name (Mobile): +420…"
  std::string number;
};
std::vector<PickableNumber> PickableNumbers(const std::vector<phonedata::Contact>& contacts);

// The contacts' numbers in a list that narrows as the user types; several
// may be chosen, and a choice stays while the list is narrowed.
class ContactPicker : public wxDialog {
 public:
  ContactPicker(wxWindow* parent, std::vector<PickableNumber> numbers);

  void SetSearch(const wxString& words);
  // The labels on view, in their order.
  std::vector<wxString> Shown() const;
  // Chooses (or lets go of) the entry on view at `row`.
  void Choose(int row, bool chosen = true);
  // The chosen numbers, in the contacts' order.
  std::vector<std::string> Chosen() const;

 private:
  void Fill();

  std::vector<PickableNumber> numbers_;
  std::vector<std::size_t> shown_;  // indexes into numbers_
  std::set<std::size_t> chosen_;
  wxTextCtrl* search_ = nullptr;
  wxListBox* list_ = nullptr;
};

class NewMessageBox : public wxDialog {
 public:
  // `contacts`: those Phone data has read, or none.
  NewMessageBox(wxWindow* parent, std::vector<phonedata::Contact> contacts);

  // Adds the numbers chosen in the picker to those typed, once each.
  void AddNumbers(const std::vector<std::string>& numbers);
  wxString Numbers() const;
  wxString Text() const;

 private:
  std::vector<phonedata::Contact> contacts_;
  wxTextCtrl* numbers_ = nullptr;
  wxTextCtrl* text_ = nullptr;
};

}  // namespace quorvel
