// The Phone data window's work on the phone's own entries: the call log,
// adding, changing and deleting contacts, calendar entries and to-dos, and
// everything written for a smartphone. The tool's runs go through the main
// window's runner as read runs; the steps themselves live in the core.
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "core/engine/translated.h"
#include "core/phone/phone_entries.h"
#include "core/phone/smartphone_export.h"
#include "core/phone/tool_access.h"
#include "phonedata/data_window.h"
#include "phonedata/entry_dialog.h"

namespace quorvel {

namespace {
wxString U(const std::string& text) { return wxString::FromUTF8(text); }

bool AskYes(wxWindow* parent, const wxString& text, const wxString& caption) {
  return wxMessageBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}

void Tell(wxWindow* parent, const phone::EntryResult& result, const wxString& caption) {
  wxMessageBox(U(result.message), caption, wxOK | (result.done ? wxICON_INFORMATION : wxICON_ERROR), parent);
}
}  // namespace

bool DataWindow::ReadCalls() {
  phone::ToolAccess tool(runner_.Main());
  phone::CallLog log = phone::ReadCallLog(tool);
  calls_ = std::move(log.calls);
  haveCalls_ = true;
  tables_[kCalls].emplace(phone::CallsTable(calls_));
  if (kind_ == kCalls) {
    // ShowKind asked for this read: it goes on to show the new table.
    const std::size_t n = calls_.size();
    // TRANSLATORS: under the Calls table after reading the call log; %zu is how many calls.
    wxString said =
        wxString::Format(TranslatedPlural("%zu call read from the phone.", "%zu calls read from the phone.", n), n);
    if (!log.unread.empty())
      // TRANSLATORS: after the count of calls, when the phone did not give some of its lists.
      said += " " + _("The phone did not give all of its lists of calls.");
    CallAfter([this, said] { Inform(said); });
  }
  return log.unread.empty();
}

bool DataWindow::AddEntry() {
  if (!HavePrivateFolder()) return false;
  phone::ToolAccess tool(runner_.Main());
  const std::string folder = tool.Folder();
  const phonedata::ExportStamp stamp{data_.imei, static_cast<std::int64_t>(wxDateTime::Now().GetTicks())};
  phone::EntryResult result;
  // TRANSLATORS: the caption of the box that says how adding an entry to the phone went.
  const wxString caption = _("Add to phone");
  if (kind_ == kContacts) {
    ContactDialog dialog(this, phonedata::Contact{}, true);
    if (dialog.ShowModal() != wxID_OK) return false;
    const phonedata::Contact contact = dialog.Edited();
    const std::vector<std::string> limits = phone::SimLimits(contact);
    if (!limits.empty()) {
      wxString text;
      for (const std::string& limit : limits) text += U(limit) + "\n";
      // TRANSLATORS: after what the SIM cannot keep of a contact, before saving it there.
      if (!AskYes(this, text + "\n" + _("Save it on the SIM all the same?"), caption)) return false;
    }
    result = phone::AddContact(tool, contact, folder);
  } else if (kind_ == kCalendar || kind_ == kTodo) {
    EventDialog dialog(this, kind_ == kTodo);
    if (dialog.ShowModal() != wxID_OK) return false;
    if (!dialog.StartValid()) {
      // TRANSLATORS: why a calendar entry was not added: its start could not be read.
      Fail(_("Nothing was added"), _("the start is not a date and time such as 2026-12-24 18:00"));
      return false;
    }
    result = kind_ == kTodo ? phone::AddTodo(tool, dialog.Todo(), stamp, folder)
                            : phone::AddCalendarEntry(tool, dialog.Entry(), stamp, folder);
  } else {
    return false;
  }
  ReadDataAgain();
  Inform(U(result.message));
  if (!result.done) Tell(this, result, caption);
  return result.done;
}

bool DataWindow::EditContact() {
  const std::vector<std::size_t> selected = SelectedItems();
  if (kind_ != kContacts || selected.size() != 1 || !HavePrivateFolder()) return false;
  const phonedata::Contact original = data_.contacts[selected.front()];
  ContactDialog dialog(this, original, false);
  if (dialog.ShowModal() != wxID_OK) return false;
  const phonedata::Contact edited = dialog.Edited();
  // TRANSLATORS: the caption of the box that says how changing a contact went.
  const wxString caption = _("Edit contact");
  const std::vector<std::string> limits = phone::SimLimits(edited);
  if (!limits.empty()) {
    wxString text;
    for (const std::string& limit : limits) text += U(limit) + "\n";
    if (!AskYes(this, text + "\n" + _("Save it on the SIM all the same?"), caption)) return false;
  }
  phone::ToolAccess tool(runner_.Main());
  // The entry as it was waits in the working folder: it must outlive the
  // program when it could not go back on the phone.
  const phone::EntryResult result = phone::EditContact(tool, original, edited, tool.Folder(), wxGetCwd().utf8_string());
  ReadDataAgain();
  Inform(U(result.message));
  if (!result.done || !result.keptFile.empty()) Tell(this, result, caption);
  return result.done;
}

bool DataWindow::DeleteEntries() {
  const std::vector<std::size_t> selected = SelectedItems();
  if (selected.empty() || (kind_ != kContacts && kind_ != kCalendar && kind_ != kTodo)) return false;
  const std::size_t n = selected.size();
  // TRANSLATORS: asked before deleting contacts, calendar entries or to-dos; %zu is how many.
  const wxString question = wxString::Format(
      TranslatedPlural("Delete %zu entry from the phone?", "Delete %zu entries from the phone?", n), n);
  // TRANSLATORS: the caption of the question before deleting entries from the phone.
  if (!AskYes(this, question, _("Delete from phone"))) return false;
  phone::ToolAccess tool(runner_.Main());
  std::size_t deleted = 0;
  phone::EntryResult failed;
  for (const std::size_t i : selected) {
    phone::EntryResult result;
    if (kind_ == kContacts)
      result = phone::DeleteContact(tool, data_.contacts[i].memory, data_.contacts[i].location);
    else if (kind_ == kCalendar)
      result = phone::DeleteCalendarEntry(tool, data_.calendar[i].location);
    else
      result = phone::DeleteTodo(tool, data_.todos[i].location);
    if (result.done)
      ++deleted;
    else if (failed.message.empty())
      failed = result;
  }
  ReadDataAgain();
  // TRANSLATORS: how many contacts, calendar entries or to-dos were deleted from the phone.
  wxString said = wxString::Format(
      TranslatedPlural("%zu deleted from the phone.", "%zu deleted from the phone.", deleted), deleted);
  if (!failed.message.empty()) said += " " + U(failed.message);
  Inform(said);
  return failed.message.empty();
}

bool DataWindow::ExportForSmartphone() {
  // TRANSLATORS: the title of the folder dialog for the files for a smartphone.
  wxDirDialog dialog(this, _("Choose a folder for the files for a smartphone"), wxGetCwd(), wxDD_DEFAULT_STYLE,
                     wxDefaultPosition, wxDefaultSize, "dirDialog");
  if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return false;
  return ExportForSmartphoneInto(dialog.GetPath());
}

bool DataWindow::ExportForSmartphoneInto(const wxString& parent) {
  // Everything the phone holds: what is not read yet is read first.
  if (!haveMessages_ || !haveData_) {
    if (!ReadPhone()) return false;
  }
  ReadCalls();
  // One new folder of their own inside the chosen one, never over older files.
  const wxString name = parent + "/for-smartphone-" + wxDateTime::Now().Format("%Y-%m-%d");
  wxString folder = name;
  for (int n = 2; wxFileName::Exists(folder); ++n) folder = name + wxString::Format("-%d", n);
  // TRANSLATORS: what failed in the export for a smartphone; why follows after a colon.
  const wxString failed = _("Nothing was written for a smartphone");
  if (!wxFileName::Mkdir(folder, 0700)) {
    Fail(failed, wxString::Format(_("cannot write %s"), folder));
    return false;
  }
  const phonedata::ExportStamp stamp{data_.imei, static_cast<std::int64_t>(wxDateTime::Now().GetTicks())};
  const phone::SmartphoneFiles files =
      phone::ExportForSmartphone(folder.utf8_string(), messages_, calls_, data_, stamp);
  if (!files.error.empty()) {
    Fail(failed, wxString::Format(_("cannot write %s"), U(files.error)));
    return false;
  }
  // TRANSLATORS: after the export for a smartphone: the folder, then the files' names.
  Inform(wxString::Format(_("Written for a smartphone in %s: %s (README.txt says which app takes which file)."), folder,
                          [&] {
                            wxString names;
                            for (const std::string& name : files.written)
                              names += (names.empty() ? "" : ", ") + U(name);
                            return names;
                          }()));
  return true;
}

}  // namespace quorvel
