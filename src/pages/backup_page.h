#pragma once
#include <array>

#include <wx/translation.h>

#include "core/phonedata/backup_files.h"
#include "pages/page.h"

namespace quorvel {

// Backups and restores, and the reads of the phone's data.
class BackupPage : public Page {
 public:
  BackupPage(wxNotebook* tabs, Runner& runner, Session& session);

  // What a backup of one kind needs: the tool's words, the usual file name,
  // how its contents are read, and the last backup of the kind written.
  struct BackupKind {
    const char* usual;        // the name first proposed
    const char* backupWords;  // " --backupsms "
    const char* restoreWords;
    // Texts in English, shown through the translations.
    const char* backupTitle;  // the dialogs' and boxes' captions
    const char* restoreTitle;
    const char* nothing;      // after a backup that holds nothing: "the phone gave no messages"
    const char* restoreNote;  // what a restore does besides
    BackupContents (*contents)(const std::string& path);
    wxString last;  // full path; empty until a backup of the kind was written
  };

 private:
  // "start stop" of a pair of fields, as typed.
  static wxString Range(const wxTextCtrl* start, const wxTextCtrl* stop);

  // Asks for the file (never replacing one unasked), runs the backup and
  // says on the status bar what the file holds.
  void Backup(BackupKind& kind);
  // Asks for the file, says what it holds and runs the restore once the
  // user agrees.
  void Restore(const BackupKind& kind);
  // Puts `note` before what the status bar shows.
  void Note(const wxString& note);

  BackupKind sms_{"smsback.txt",
                  " --backupsms ",
                  " --restoresms ",
                  wxTRANSLATE("Backup sms"),
                  wxTRANSLATE("Restore sms"),
                  wxTRANSLATE("the phone gave no messages"),
                  wxTRANSLATE("The tool asks before it restores the messages."),
                  &SmsBackupContents,
                  {}};
  BackupKind settings_{
      "settback.txt",
      " --backup ",
      " --restore ",
      wxTRANSLATE("Backup phone settings"),
      wxTRANSLATE("Restore settings"),
      wxTRANSLATE("the phone gave no contacts, calendar entries or to-do entries"),
      wxTRANSLATE("The tool asks kind by kind; each kind restored first deletes what the phone holds of it."),
      &PhoneBackupContents,
      {}};

  wxTextCtrl* todoStart_ = nullptr;
  wxTextCtrl* todoStop_ = nullptr;
  wxTextCtrl* categoryStart_ = nullptr;
  wxTextCtrl* categoryStop_ = nullptr;
  wxRadioButton* categoryTodo_ = nullptr;
  wxRadioButton* allCategoriesTodo_ = nullptr;
  std::array<wxRadioButton*, 7> memories_{};
  wxTextCtrl* memoryStart_ = nullptr;
  wxTextCtrl* memoryStop_ = nullptr;
  wxTextCtrl* smsFolder_ = nullptr;
  wxTextCtrl* smsStart_ = nullptr;
  wxTextCtrl* smsStop_ = nullptr;
  wxTextCtrl* bookmarkStart_ = nullptr;
  wxTextCtrl* bookmarkStop_ = nullptr;
  wxTextCtrl* wapStart_ = nullptr;
  wxTextCtrl* wapStop_ = nullptr;
  wxTextCtrl* ringtoneLocation_ = nullptr;
  wxTextCtrl* phoneRingtoneLocation_ = nullptr;
};

}  // namespace quorvel
