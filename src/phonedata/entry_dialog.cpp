#include "phonedata/entry_dialog.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible.h"
#include "core/engine/translated.h"
#include "core/phone/phone_entries.h"

namespace quorvel {

namespace {

wxString U(const std::string& text) { return wxString::FromUTF8(text); }
std::string Bytes(const wxString& text) { return text.utf8_string(); }

// The kinds a number is given here: the tool's type and place for each.
struct NumberKind {
  const char* label;
  const char* kind;
  const char* place;
};
// The row order of each number-kind choice follows this array: KindIndex returns an index into it
// and Edited reads one back, so reordering changes the kind shown for existing numbers. For
// example, kind "NumberGeneral" with place "Work" is row 2.
const NumberKind kNumberKinds[] = {
    // TRANSLATORS: kinds of phone number in the contact box.
    {wxTRANSLATE("Mobile"), "NumberMobile", ""},    {wxTRANSLATE("Home"), "NumberGeneral", "Home"},
    {wxTRANSLATE("Work"), "NumberGeneral", "Work"}, {wxTRANSLATE("Fax"), "NumberFax", ""},
    {wxTRANSLATE("Other"), "NumberOther", ""},
};

int KindIndex(const phonedata::ContactNumber& number) {
  for (std::size_t i = 0; i < std::size(kNumberKinds); ++i) {
    const NumberKind& k = kNumberKinds[i];
    if (number.kind == k.kind && number.place == k.place) return static_cast<int>(i);
  }
  // Falls back when no row matches both kind and place. "NumberWork" and "NumberHome" go to Work
  // and Home whatever their place, "NumberGeneral" with an unlisted place goes to Home, and
  // anything else goes to Mobile (row 0).
  if (number.kind == "NumberWork") return 2;
  if (number.kind == "NumberHome") return 1;
  return number.kind == "NumberGeneral" ? 1 : 0;
}

// A row of a dialog's grid: the label, then the control it names for a
// screen reader.
void AddRow(wxWindow* dialog, wxFlexGridSizer* grid, const wxString& text, const char* name, wxWindow* control,
            const wxString& spoken) {
  auto* label = new wxStaticText(dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
  DescribeWindow(control, spoken, label);
  grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(control, 1, wxEXPAND);
}

}  // namespace

ContactDialog::ContactDialog(wxWindow* parent, const phonedata::Contact& contact, bool newOne)
    : wxDialog(parent, wxID_ANY, newOne ? _("Add a contact") : _("Edit contact"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "ContactDialog"),
      contact_(contact) {
  // Two columns with 4 pixels between rows and 8 between columns; column 1 grows, so the controls
  // widen with the dialog.
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1);
  const auto row = [&](const wxString& text, const char* name, wxWindow* control, const wxString& spoken) {
    AddRow(this, grid, text, name, control, spoken);
  };
  memory_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "ContactMemory");
  memory_->Append(U(phonedata::MemoryName(phonedata::ContactMemory::kPhone)));
  memory_->Append(U(phonedata::MemoryName(phonedata::ContactMemory::kSim)));
  // Row 0 is the phone and row 1 is the SIM, the same mapping Edited reads back. Only a new
  // contact may choose its memory; an edit keeps the memory it had.
  memory_->SetSelection(contact.memory == phonedata::ContactMemory::kSim ? 1 : 0);
  memory_->Enable(newOne);
  // TRANSLATORS: the contact box's rows; the &-letters of this box differ from each other.
  row(_("&Memory:"), "ContactMemoryLabel", memory_, _("Memory"));
  // A formal name or a single name field comes into the first name: the
  // phone shows first and last names.
  std::string first = contact.firstName, last = contact.lastName;
  if (first.empty() && last.empty()) first = contact.DisplayName();
  first_ = new wxTextCtrl(this, wxID_ANY, U(first), wxDefaultPosition, wxSize(260, -1), 0, wxDefaultValidator,
                          "ContactFirstName");
  row(_("&First name:"), "ContactFirstNameLabel", first_, _("First name"));
  last_ = new wxTextCtrl(this, wxID_ANY, U(last), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "ContactLastName");
  row(_("&Last name:"), "ContactLastNameLabel", last_, _("Last name"));
  // Numbers past the last row are not shown, and Edited rebuilds the number list from these rows
  // alone.
  for (std::size_t i = 0; i < kNumbers; ++i) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    const wxString n = wxString::Format("%zu", i + 1);
    kinds_[i] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "ContactNumberKind" + n);
    for (const NumberKind& k : kNumberKinds) kinds_[i]->Append(Translated(k.label));
    numbers_[i] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 "ContactNumber" + n);
    // Rows without a number start on Mobile.
    kinds_[i]->SetSelection(0);
    if (i < contact.numbers.size()) {
      kinds_[i]->SetSelection(KindIndex(contact.numbers[i]));
      numbers_[i]->ChangeValue(U(contact.numbers[i].number));
    }
    // TRANSLATORS: what a screen reader says for a number's kind in the contact box; %s is 1, 2 or 3.
    Describe(kinds_[i], wxString::Format(_("Kind of number %s"), n));
    // TRANSLATORS: the contact box's number rows; %s is 1, 2 or 3 and takes the &-letter.
    auto* label = new wxStaticText(this, wxID_ANY, wxString::Format(_("Number &%s:"), n), wxDefaultPosition,
                                   wxDefaultSize, 0, "ContactNumberLabel" + n);
    // TRANSLATORS: what a screen reader says for a number in the contact box; %s is 1, 2 or 3.
    DescribeWindow(numbers_[i], wxString::Format(_("Number %s"), n), label);
    line->Add(kinds_[i], 0, wxRIGHT, 4);
    line->Add(numbers_[i], 1);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(line, 1, wxEXPAND);
  }
  // Only the first e-mail is shown, and Edited replaces the whole list with this one field.
  email_ = new wxTextCtrl(this, wxID_ANY, contact.emails.empty() ? wxString() : U(contact.emails.front()),
                          wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "ContactEmail");
  row(_("&E-mail:"), "ContactEmailLabel", email_, _("E-mail"));
  note_ = new wxTextCtrl(this, wxID_ANY, U(contact.note), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "ContactNote");
  row(_("N&ote:"), "ContactNoteLabel", note_, _("Note"));
  limits_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, -1), 0, "ContactLimits");

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(grid, 0, wxEXPAND | wxALL, 10);
  all->Add(limits_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(all);
  // Run once after the first fit so the starting contact's limits show; it refits the dialog as
  // the text changes length.
  ShowLimits();
  for (wxWindow* w :
       std::initializer_list<wxWindow*>{first_, last_, email_, note_, numbers_[0], numbers_[1], numbers_[2]})
    w->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowLimits(); });
  memory_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowLimits(); });
  first_->SetFocus();
}

phonedata::Contact ContactDialog::Edited() const {
  // Starting from the original keeps the fields this dialog does not show, such as company,
  // nickname, URL, location and the other fields. The formal name and the name field are cleared
  // so that the name comes from the first and last names alone.
  phonedata::Contact edited = contact_;
  edited.memory = memory_->GetSelection() == 1 ? phonedata::ContactMemory::kSim : phonedata::ContactMemory::kPhone;
  edited.formalName.clear();
  edited.name.clear();
  // Trim() cuts the right end and Trim(false) the left, so spaces on both sides go. The note below
  // is kept exactly as typed.
  edited.firstName = Bytes(first_->GetValue().Trim().Trim(false));
  edited.lastName = Bytes(last_->GetValue().Trim().Trim(false));
  edited.numbers.clear();
  for (std::size_t i = 0; i < kNumbers; ++i) {
    const std::string number = Bytes(numbers_[i]->GetValue().Trim().Trim(false));
    if (number.empty()) continue;
    // A choice with no selection gives -1, which is clamped to row 0, Mobile; empty number rows
    // were skipped above.
    const NumberKind& k = kNumberKinds[std::max(0, kinds_[i]->GetSelection())];
    edited.numbers.push_back({k.kind, k.place, number});
  }
  edited.emails.clear();
  const std::string email = Bytes(email_->GetValue().Trim().Trim(false));
  if (!email.empty()) edited.emails.push_back(email);
  edited.note = Bytes(note_->GetValue());
  return edited;
}

void ContactDialog::ShowLimits() {
  wxString text;
  // Each limit goes on its own line, and the final Trim drops the last newline.
  for (const std::string& limit : phone::SimLimits(Edited())) text += U(limit) + "\n";
  limits_->SetLabel(text.Trim());
  Fit();
}

EventDialog::EventDialog(wxWindow* parent, bool todo)
    : wxDialog(parent, wxID_ANY, todo ? _("Add a to-do") : _("Add a calendar entry"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "EventDialog"),
      todo_(todo) {
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1);
  const auto row = [&](const wxString& text, const char* name, wxWindow* control, const wxString& spoken) {
    AddRow(this, grid, text, name, control, spoken);
  };
  text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(280, -1), 0, wxDefaultValidator, "EventText");
  // TRANSLATORS: the rows of the box that adds a calendar entry or to-do; their &-letters differ.
  row(_("&Text:"), "EventTextLabel", text_, _("Text"));
  choice_ =
      new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, "EventChoice");
  if (todo) {
    for (const auto priority : {phonedata::Priority::kHigh, phonedata::Priority::kMedium, phonedata::Priority::kLow})
      choice_->Append(U(phonedata::PriorityName(priority)));
    choice_->SetSelection(1);
    row(_("&Priority:"), "EventChoiceLabel", choice_, _("Priority"));
  } else {
    // TRANSLATORS: kinds of calendar entry in the box that adds one.
    for (const char* kind : {wxTRANSLATE("Meeting"), wxTRANSLATE("Reminder"), wxTRANSLATE("Call"),
                             wxTRANSLATE("Birthday"), wxTRANSLATE("Memo")})
      choice_->Append(Translated(kind));
    choice_->SetSelection(0);
    row(_("&Kind:"), "EventChoiceLabel", choice_, _("Kind"));
    // Starts at the current hour with minutes 00. The start field exists only for calendar
    // entries.
    start_ = new wxTextCtrl(this, wxID_ANY, wxDateTime::Now().Format("%Y-%m-%d %H:00"), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, "EventStart");
    // TRANSLATORS: the start of a calendar entry, with the form it is typed in.
    row(_("&Start (YYYY-MM-DD HH:MM):"), "EventStartLabel", start_, _("Start"));
  }
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(grid, 0, wxEXPAND | wxALL, 10);
  all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(all);
  text_->SetFocus();
}

bool EventDialog::StartValid() const {
  if (todo_) return true;
  int y, mo, d, h, mi;
  char end;
  // The trailing %c catches anything after the minutes, even a space: sscanf then fills six fields
  // and the test for five fails. The ranges checked are month 1–12, day 1–31, hour 0–23 and minute
  // 0–59; the year is not checked.
  return std::sscanf(start_->GetValue().utf8_string().c_str(), "%d-%d-%d %d:%d%c", &y, &mo, &d, &h, &mi, &end) == 5 &&
         mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 && mi >= 0 && mi < 60;
}

phonedata::CalendarEntry EventDialog::Entry() const {
  static const char* const kKinds[] = {"Meeting", "Reminder", "Call", "Birthday", "Memo"};
  phonedata::CalendarEntry entry;
  entry.kind = kKinds[std::max(0, choice_->GetSelection())];
  entry.text = Bytes(text_->GetValue());
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  // The start is parsed again and written in the tool's form, with each part zero-padded: month 3,
  // hour 9 and minute 5 become "03", "09" and "05" in a value such as YYYYMMDD"T"HHMM"00Z". When
  // parsing fails, the start is left as default-constructed.
  if (start_ && std::sscanf(start_->GetValue().utf8_string().c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) == 5) {
    char tool[32];
    std::snprintf(tool, sizeof tool, "%04d%02d%02dT%02d%02d00Z", y, mo, d, h, mi);
    entry.start.Parse(tool, true);
  }
  return entry;
}

phonedata::TodoEntry EventDialog::Todo() const {
  phonedata::TodoEntry todo;
  todo.text = Bytes(text_->GetValue());
  const phonedata::Priority priorities[] = {phonedata::Priority::kHigh, phonedata::Priority::kMedium,
                                            phonedata::Priority::kLow};
  // The index follows the High, Medium, Low order of the choice; no due moment is set.
  todo.priority = priorities[std::max(0, choice_->GetSelection())];
  return todo;
}

}  // namespace quorvel
