#pragma once
// The Backup page's workflows without the page: a backup the tool writes
// into the user's own file (an old file of that name steps aside and comes
// back unless the new one holds something), and what a restore of an SMS
// backup needs first: which of its messages the phone holds already, read
// through a private folder of the restore's own. The restore itself runs
// as the Phone data window's does (RunRestore).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/engine/private_folder.h"
#include "core/phonedata/backup_files.h"
#include "core/phonedata/sms_backup.h"
#include "core/services/tool_runner.h"

namespace quorvel::services {

// What came of a backup into the user's file.
struct BackupResult {
  // The old file could not step aside: nothing ran.
  bool cannotSetAside = false;
  RunOutcome outcome;
  // The tool wrote the file, and it was not stopped.
  bool written = false;
  BackupContents contents;
  // Where the old backup is when it is not back in its place (a full path).
  std::string kept;
  // The user answered no (or none) to every folder the tool asked about.
  bool noFolderChosen = false;
};

// Runs the tool's `words` (" --backupsms ", " --backup ") into `path`,
// named on the line as BackupFileWord names it from `workingFolder`;
// `replacing` when a file of that name exists (the user agreed to replace
// it); `contents` reads what the new file holds.
BackupResult BackUpInto(ToolRunner& runner, const wxString& words, const wxString& path, const wxString& workingFolder,
                        bool replacing, BackupContents (*contents)(const std::string& path));

// A private folder of a restore's own in the system's temporary folder,
// removed with what it holds by Remove(), when this goes, or when the
// program is told to end.
class RestoreFolder {
 public:
  RestoreFolder() = default;
  RestoreFolder(const RestoreFolder&) = delete;
  RestoreFolder& operator=(const RestoreFolder&) = delete;

  // False when it could not be made: Base() and ErrorText() say where and
  // why, and nothing was written anywhere.
  bool Make(EndingDuties& ending);
  std::string Path() const { return folder_ ? folder_->Path() : std::string(); }
  std::string Base() const { return folder_ ? folder_->Base() : std::string(); }
  std::string ErrorText() const { return folder_ ? folder_->ErrorText() : std::string(); }
  void Remove() { folder_.reset(); }

 private:
  std::unique_ptr<PrivateFolder> folder_;
};

// Which messages of an SMS backup the phone holds already.
struct HeldMessages {
  // False when reading the phone was stopped or could not run.
  bool read = true;
  // False when no private folder could be made for it (the folder says
  // where and why); nothing was read then.
  bool haveFolder = true;
  // The backup's messages; empty when the program cannot read it (the tool
  // says what it makes of the file).
  std::vector<phonedata::Message> messages;
  // The messages the phone lacks, by index into `messages`.
  std::vector<bool> keep;
  std::size_t held = 0, total = 0;
};

// Reads the messages of the SMS backup at `path` and, when there are any,
// the phone's (into `folder`, made here).
HeldMessages FindHeldMessages(ToolRunner& runner, const std::string& path, RestoreFolder& folder);

// Writes the messages `keep` marks of the SMS backup at `path` into
// `target`; false when it could not be written.
bool WriteKeptMessages(const std::string& path, const HeldMessages& held, const std::string& target);

}  // namespace quorvel::services
