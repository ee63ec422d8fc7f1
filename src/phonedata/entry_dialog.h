#pragma once
// The small boxes that take one contact, calendar entry or to-do to add
// to the phone or, for a contact, to change: name, numbers with their
// kinds, e-mail and note; what the SIM cannot keep is said before saving.
#include <array>

#include <wx/dialog.h>

#include "core/phonedata/backup.h"

class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace quorvel {

class ContactDialog : public wxDialog {
 public:
  static constexpr std::size_t kNumbers = 3;
  // `contact` fills the fields; `newOne` lets the memory be chosen.
  ContactDialog(wxWindow* parent, const phonedata::Contact& contact, bool newOne);

  // The contact as the fields say: the one given, with its name, numbers,
  // e-mail and note replaced.
  phonedata::Contact Edited() const;

 private:
  void ShowLimits();

  phonedata::Contact contact_;
  wxChoice* memory_ = nullptr;
  wxTextCtrl* first_ = nullptr;
  wxTextCtrl* last_ = nullptr;
  std::array<wxChoice*, kNumbers> kinds_{};
  std::array<wxTextCtrl*, kNumbers> numbers_{};
  wxTextCtrl* email_ = nullptr;
  wxTextCtrl* note_ = nullptr;
  wxStaticText* limits_ = nullptr;
};

// A calendar entry (`todo` false: its text, start and kind) or a to-do
// (its text and priority).
class EventDialog : public wxDialog {
 public:
  EventDialog(wxWindow* parent, bool todo);

  phonedata::CalendarEntry Entry() const;
  phonedata::TodoEntry Todo() const;
  // Whether the start (a calendar entry's) reads as "YYYY-MM-DD HH:MM".
  bool StartValid() const;

 private:
  bool todo_;
  wxTextCtrl* text_ = nullptr;
  wxTextCtrl* start_ = nullptr;
  wxChoice* choice_ = nullptr;  // the entry's kind, or the to-do's priority
};

}  // namespace quorvel
