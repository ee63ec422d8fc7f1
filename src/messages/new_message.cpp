/*
 * Builds the new-message dialog and the contact picker it opens. PickableNumbers flattens the
 * contacts into one labelled entry per number. The picker narrows that flat list as the user types
 * and records each choice as an index into the full list, so a choice survives any later
 * narrowing. When the picker is closed with OK, its Chosen numbers go to AddNumbers, which appends
 * to the To field the ones not already there.
 */
#include "messages/new_message.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/translated.h"

namespace quorvel {

// Entries follow the contacts' order, then each contact's numbers. A contact "Ann" with a "Mobile"
// number +123 gives "Ann (Mobile): +123", and without a label it gives "Ann: +123".
std::vector<PickableNumber> PickableNumbers(const std::vector<phonedata::Contact>& contacts) {
  std::vector<PickableNumber> numbers;
  for (const phonedata::Contact& contact : contacts) {
    for (const phonedata::ContactNumber& n : contact.numbers) {
      // An empty number is left out, so every entry has something to send to.
      if (n.number.empty()) continue;
      const std::string label = n.Label();
      wxString text = wxString::FromUTF8(contact.DisplayName());
      if (!label.empty()) text += " (" + wxString::FromUTF8(label) + ")";
      text += ": " + wxString::FromUTF8(n.number);
      numbers.push_back({text, n.number});
    }
  }
  return numbers;
}

ContactPicker::ContactPicker(wxWindow* parent, std::vector<PickableNumber> numbers)
    : wxDialog(parent, wxID_ANY, _("Pick from contacts"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "ContactPicker"),
      numbers_(std::move(numbers)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* searchLabel =
      new wxStaticText(this, wxID_ANY, _("Searc&h:"), wxDefaultPosition, wxDefaultSize, 0, "PickSearchLabel");
  search_ = Describe(
      new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(320, -1), 0, wxDefaultValidator, "PickSearchField"),
      _("Search the contacts"), searchLabel);
  list_ = Describe(new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(320, 240), 0, nullptr, wxLB_MULTIPLE,
                                 wxDefaultValidator, "PickContactList"),
                   _("Contacts' numbers"));
  column->Add(searchLabel, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(search_, 0, wxEXPAND | wxALL, 8);
  column->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  // Every keystroke refills the list from scratch.
  search_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Fill(); });
  // The handler walks only the rows on view: selected rows join chosen_ and unselected rows leave
  // it. Entries hidden by the search are not touched, so their choice stays.
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    for (std::size_t row = 0; row < shown_.size(); ++row) {
      if (list_->IsSelected(static_cast<int>(row)))
        chosen_.insert(shown_[row]);
      else
        chosen_.erase(shown_[row]);
    }
  });
  // An empty search matches everything, so the picker opens with every number listed.
  Fill();
  search_->SetFocus();
}

void ContactPicker::Fill() {
  // Matching is a case-insensitive substring test on the whole label, after trimming spaces at
  // both ends. Because the label includes the number, typing digits finds numbers too; "ann "
  // matches "Ann (Mobile): +123".
  const wxString words = search_->GetValue().Lower().Strip(wxString::both);
  shown_.clear();
  wxArrayString labels;
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    if (!words.empty() && !numbers_[i].label.Lower().Contains(words)) continue;
    shown_.push_back(i);
    labels.Add(numbers_[i].label);
  }
  // Set replaces all the items and drops the selection, so the earlier choices are selected again
  // below.
  list_->Set(labels);
  // Row numbers change with every filter, so each row is mapped through shown_ back to its entry
  // before asking whether that entry was chosen.
  for (std::size_t row = 0; row < shown_.size(); ++row)
    if (chosen_.count(shown_[row])) list_->SetSelection(static_cast<int>(row));
}

void ContactPicker::SetSearch(const wxString& words) {
  // ChangeValue sends no text event, so Fill has to be called by hand.
  search_->ChangeValue(words);
  Fill();
}

std::vector<wxString> ContactPicker::Shown() const {
  std::vector<wxString> labels;
  for (std::size_t i : shown_) labels.push_back(numbers_[i].label);
  return labels;
}

// `row` counts within the narrowed list, not within numbers_. Rows outside what is on view are
// ignored.
void ContactPicker::Choose(int row, bool chosen) {
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  if (chosen) {
    list_->SetSelection(row);
    chosen_.insert(shown_[static_cast<std::size_t>(row)]);
  } else {
    list_->Deselect(row);
    chosen_.erase(shown_[static_cast<std::size_t>(row)]);
  }
}

// chosen_ is an ordered set of indexes, so the numbers come in the list's order, not the order
// they were chosen in. A number chosen under two contacts comes back twice, and AddNumbers keeps
// one.
std::vector<std::string> ContactPicker::Chosen() const {
  std::vector<std::string> numbers;
  for (std::size_t i : chosen_) numbers.push_back(numbers_[i].number);
  return numbers;
}

NewMessageBox::NewMessageBox(wxWindow* parent, std::vector<phonedata::Contact> contacts)
    : wxDialog(parent, wxID_ANY, _("New message"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "NewMessage"),
      contacts_(std::move(contacts)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* toLabel = new wxStaticText(this, wxID_ANY, _("&To (numbers, separated by commas):"), wxDefaultPosition,
                                   wxDefaultSize, 0, "NewNumbersLabel");
  numbers_ = Describe(
      new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, -1), 0, wxDefaultValidator, "NewNumbersField"),
      _("To"), toLabel);
  auto* pick = Describe(new wxButton(this, wxID_ANY, Translated("&Pick from contacts\u2026"), wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "PickContactsButton"),
                        _("Pick from contacts"));
  // The contacts come from Phone data: without a read there, nothing to pick.
  pick->Enable(!contacts_.empty());
  auto* textLabel =
      new wxStaticText(this, wxID_ANY, _("&Message:"), wxDefaultPosition, wxDefaultSize, 0, "NewTextLabel");
  text_ = Describe(new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, 100), wxTE_MULTILINE,
                                  wxDefaultValidator, "NewTextField"),
                   _("Message text"), textLabel);
  auto* toRow = new wxBoxSizer(wxHORIZONTAL);
  toRow->Add(numbers_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  toRow->Add(pick, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(toLabel, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(toRow, 0, wxEXPAND | wxALL, 8);
  column->Add(textLabel, 0, wxLEFT | wxRIGHT, 8);
  column->Add(text_, 1, wxEXPAND | wxALL, 8);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  // Each press builds a new picker, so earlier choices are not carried into the next opening.
  // Cancel adds nothing.
  pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ContactPicker picker(this, PickableNumbers(contacts_));
    if (picker.ShowModal() == wxID_OK) AddNumbers(picker.Chosen());
  });
}

void NewMessageBox::AddNumbers(const std::vector<std::string>& numbers) {
  wxString all = numbers_->GetValue();
  std::set<wxString> there;
  // The field is split on commas with no escape character, and each part is trimmed at both ends,
  // so "+1,  +2" counts as the numbers +1 and +2.
  for (wxString n : wxSplit(all, ',', '\0')) there.insert(n.Trim(true).Trim(false));
  for (const std::string& number : numbers) {
    const wxString n = wxString::FromUTF8(number);
    // insert fails both for a number already typed and for one already added by this call, and
    // either way it is skipped.
    if (!there.insert(n).second) continue;
    // With "+1 " in the field and +2 added, trimming gives "+1", a comma and a space follow, and
    // the result is "+1, +2". "+1," becomes "+1, +2" with no second comma, and an empty field
    // becomes just "+2".
    all.Trim(true);
    if (!all.empty() && !all.EndsWith(",")) all += ",";
    if (!all.empty()) all += " ";
    all += n;
  }
  // ChangeValue sets the text without sending a text event.
  numbers_->ChangeValue(all);
}

wxString NewMessageBox::Numbers() const { return numbers_->GetValue(); }
wxString NewMessageBox::Text() const { return text_->GetValue(); }

}  // namespace quorvel
