#pragma once
// The "Phone data" window: the phone's messages, contacts, calendar and
// to-do list in tables that sort by any column and filter as the user
// types, the whole of the chosen entry beside them, and the ways to and
// from the phone: reading it, exporting, importing, deleting messages,
// replying, backing up everything and restoring. Every run of the tool goes
// through the main window's runner, as the pages' buttons do; what the
// program reads comes into a private temporary folder, never into the
// user's files.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/phone/call_log.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/table.h"
#include "core/services/phone_data.h"
#include "runner/runner.h"

class wxButton;
class wxChoice;
class wxDataViewCtrl;
class wxDataViewEvent;
class wxKeyEvent;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace quorvel {

class MainWindow;
class TableModel;

class DataWindow : public wxFrame {
 public:
  enum Kind { kMessages, kContacts, kCalendar, kTodo, kCalls };
  static constexpr std::size_t kKinds = 5;

  // `main` is the main window: its runner runs the tool, its file dialog
  // asks for files, its SMS page takes a reply.
  DataWindow(MainWindow& main, Runner& runner);
  ~DataWindow() override;

  // Shows the window of `main`, made when there is none yet.
  static DataWindow* Open(MainWindow* main, Runner& runner);
  // The window of `main`, when there is one.
  static DataWindow* Of(MainWindow* main);

  void ShowKind(Kind kind);
  // Sorts the table on view by a column; a second time the other way round
  // unless `fromStart`, which sorts from the lowest.
  void SortBy(std::size_t column, bool fromStart = false);

  // The contacts of the last read that worked: a new message picks its
  // numbers from them.
  const std::vector<phonedata::Contact>& Contacts() const { return data_.contacts; }
  // The items (indexes into the list the table was built from) on view, in
  // their order, and those selected.
  std::vector<std::size_t> ShownItems() const;
  std::vector<std::size_t> SelectedItems() const;
  void SelectItems(const std::vector<std::size_t>& items);

  // The buttons' work; each returns whether it went through.
  bool ReadPhone();
  bool Copy();
  bool Export(bool selectedOnly);
  bool Import();
  bool DeleteSelected();
  bool Reply();
  bool BackUpEverything();
  bool RestoreBackup();
  // The phone's own entries (data_window_phone.cpp): the call log, read
  // when its kind is first shown; a contact, calendar entry or to-do added,
  // a contact edited, the selected entries deleted; everything written for
  // a smartphone into a folder.
  bool ReadCalls();
  bool AddEntry();
  bool EditContact();
  bool DeleteEntries();
  bool ExportForSmartphone();
  // The same into a new folder inside `parent`, without asking for it.
  bool ExportForSmartphoneInto(const wxString& parent);

 private:
  using Read = services::PhoneRead;

  void Build();
  void ShowRows();
  void ShowDetails();
  void UpdateButtons();
  void ShowConversations();
  void Inform(const wxString& text);
  void Fail(const wxString& what, const wxString& why);
  void OnKey(wxKeyEvent& event);
  // The table's menu: sort by each column, or the other way round.
  void ShowSortMenu();

  // The private folder, made on first use; false (and the user told why,
  // nothing written anywhere) when it cannot be made.
  bool HavePrivateFolder();
  // Reads the phone's messages or the rest into `read`, into a file of the
  // private folder; the reason in words when it failed.
  wxString ReadMessages(Read& read, const std::string& name);
  wxString ReadData(Read& read, const std::string& name);
  // Takes over what a read gave, in one step.
  void Apply(Read& read, bool messages, bool data);
  wxString ChooseSave(const wxString& message, const std::vector<std::pair<wxString, wxString>>& formats,
                      const wxString& name, wxString& extension);
  std::string ItemsText(const std::vector<std::size_t>& items) const;
  // Reads the phone's contacts, calendar and to-do list again after a change.
  bool ReadDataAgain();

  MainWindow& main_;
  RunnerOver runner_;
  services::PhoneDataService service_;

  std::vector<phonedata::Message> messages_;
  std::map<int, std::string> folderNames_;
  phonedata::PhoneBackup data_;
  bool haveMessages_ = false, haveData_ = false;
  std::array<std::optional<phonedata::Table>, kKinds> tables_;
  std::vector<phonedata::Conversation> conversations_;

  Kind kind_ = kMessages;
  std::array<int, kKinds> sortColumn_{-1, -1, -1, -1, -1};
  std::array<bool, kKinds> ascending_{true, true, true, true, true};
  std::vector<phone::Call> calls_;
  bool haveCalls_ = false;

  wxListBox* kinds_ = nullptr;
  wxTextCtrl* search_ = nullptr;
  wxChoice* conversation_ = nullptr;
  wxStaticText* conversationLabel_ = nullptr;
  wxDataViewCtrl* list_ = nullptr;
  TableModel* model_ = nullptr;
  wxTextCtrl* details_ = nullptr;
  wxStaticText* info_ = nullptr;
  wxButton* exportAll_ = nullptr;
  wxButton* exportSelected_ = nullptr;
  wxButton* delete_ = nullptr;
  wxButton* reply_ = nullptr;
  wxButton* copy_ = nullptr;
  wxButton* add_ = nullptr;
  wxButton* edit_ = nullptr;
};

}  // namespace quorvel
