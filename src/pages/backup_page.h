#pragma once
#include <array>

#include "pages/page.h"

namespace quorvel {

// Backups and restores, and the reads of the phone's data.
class BackupPage : public Page {
 public:
  BackupPage(wxNotebook* tabs, Runner& runner, Session& session);

 private:
  // Runs "gammu " + debug word + `rest` as a command shown after the prefix.
  // "start stop" of a pair of fields, as typed.
  static wxString Range(const wxTextCtrl* start, const wxTextCtrl* stop);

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
