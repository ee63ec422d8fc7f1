#pragma once
// The Phone data window's workflows without the window: reading the phone
// (the tool's SMS backup and backup into a private folder, then the
// readers), exporting, importing, deleting messages at their places,
// backing up everything and restoring. Each runs the tool through a
// ToolRunner and gives back what came of it, or why not, as values: the
// window says it in its own words. What the program reads comes into the
// private folder, never into the user's files.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/sms_places.h"
#include "core/phonedata/table.h"
#include "core/services/tool_runner.h"

namespace quorvel {

class PrivateFolder;

namespace services {

// Why a step did not go through.
struct Problem {
  enum class Kind {
    kNone,
    // The user stopped the tool or the program's reading, or the command
    // could not run at all (the runner has said why).
    kStopped,
    kNoFolder,           // no private folder: `detail` is where it was to be, `error` why
    kToolSaid,           // the tool's own words, in `detail`
    kNoMessagesWritten,  // the tool ended without a word and wrote no messages
    kNoBackupWritten,    // the same for contacts, calendar and to-do list
    kUnreadable,         // what the tool wrote or the user picked: `detail` says why
    kNoConfiguration,    // the tool has no phone set up yet
    kCannotWrite,        // `detail`: the file or folder
  };
  Kind kind = Kind::kNone;
  std::string detail;
  int error = 0;

  explicit operator bool() const { return kind != Kind::kNone; }
};

// The kinds of the phone's data, in the order the window lists them.
enum class DataKind { kMessages, kContacts, kCalendar, kTodo };

// What a read of the phone gave, with the tables the window shows built
// beside it, so the window takes everything over in one step.
struct PhoneRead {
  std::vector<phonedata::Message> messages;
  std::map<int, std::string> folders;
  phonedata::PhoneBackup data;
  std::optional<phonedata::Table> messagesTable, contactsTable, calendarTable, todoTable;
  std::vector<phonedata::Conversation> conversations;
};

// The entries at `items` as text, for the details, the clipboard and a
// text export; control characters show as their pictures.
std::string ItemsText(DataKind kind, const std::vector<std::size_t>& items,
                      const std::vector<phonedata::Message>& messages, const phonedata::PhoneBackup& data);

// An export's bytes: `extension` ("csv", "txt", "vcf", "ics") chooses the
// format; `table` is the kind's table (for CSV), `stamp` the iCalendar's.
std::string ExportBytes(DataKind kind, const std::string& extension, const std::vector<std::size_t>& items,
                        const phonedata::Table& table, const std::vector<phonedata::Message>& messages,
                        const phonedata::PhoneBackup& data, std::int64_t now);

// A file the user picked for an import: its bytes and what it holds.
struct ImportFile {
  std::string bytes;
  bool vcard = false;
  std::size_t cards = 0, events = 0, todos = 0;
  // What the phone cannot take, one line per entry.
  std::vector<std::string> losses;
  bool Empty() const { return cards == 0 && events + todos == 0; }
};

// What reading a backup the user picked for a restore gave.
struct RestoreFile {
  std::string bytes;
  std::optional<phonedata::PhoneBackup> data;  // a backup of contacts, calendar and to-do list
  std::vector<phonedata::Message> messages;    // otherwise an SMS backup's messages
};

// A restore as the tool ran it.
struct RestoreRun {
  RunOutcome outcome;
  // It ran to its end with a status other than 0.
  bool failed = false;
  // When it failed, the tool's last words in its answer.
  std::string lastWords;
  // The tool's questions, in order: how far it came.
  std::vector<std::string> asked;
};

// Runs the tool's restore `words` (" --restore ", " --restoresms ") of the
// file that `fileWord` names on the line; the tool's questions are the
// user's, and noted.
RestoreRun RunRestore(ToolRunner& runner, const wxString& words, const wxString& fileWord);

class PhoneDataService {
 public:
  // The texts of the running window while the program reads.
  struct Words {
    wxString readingMessages, readingData;
  };

  PhoneDataService(ToolRunner& runner, Words words = {});
  ~PhoneDataService();
  PhoneDataService(const PhoneDataService&) = delete;
  PhoneDataService& operator=(const PhoneDataService&) = delete;

  // The private folder, made on first use; kNoFolder (and nothing written
  // anywhere) when it cannot be made.
  Problem HaveFolder();
  // A file in the private folder; empty while there is none.
  std::string Temp(const std::string& name) const;
  // Renames one file of the folder to another: the last good read stays
  // for the conversions.
  void Keep(const std::string& from, const std::string& to);

  // Every kind, into the folder's "reading" files, kept as the last read
  // when it all worked. kNoConfiguration when the tool said it has none.
  Problem ReadPhone(PhoneRead& read);
  // The phone's messages (the tool writes `file`), or the rest.
  Problem ReadMessages(PhoneRead& read, const std::string& file);
  Problem ReadData(PhoneRead& read, const std::string& file);

  // Writes `bytes` to `target` through a new file renamed into place;
  // kCannotWrite with the reason in the user's words.
  static Problem Export(const std::string& target, const std::string& bytes);

  // Reads a file the user picked, at most a backup's size, off the
  // caller's thread (`shown` in the running window); kStopped when
  // stopped, kUnreadable with the reason.
  Problem ReadPicked(const std::string& path, const wxString& shown, std::string& bytes);
  // An import file's counts and losses.
  static ImportFile AboutImport(std::string bytes);
  // Adds the file's entries to the phone, answering the tool's questions:
  // yes to adding, no to setting the phone's clock. kCannotWrite when the
  // copy for the tool could not be written, kStopped; otherwise the
  // outcome, and the tool's first words when it failed.
  Problem Import(const ImportFile& file, RunOutcome& outcome, std::string& said);

  // Finds the messages at `chosen` on the phone through the tool's listing.
  Problem Place(const std::vector<phonedata::Message>& messages, const std::vector<std::size_t>& chosen,
                const std::map<int, std::string>& folders, phonedata::Placement& placement);
  // Deletes the places one by one; how many went, and the tool's words
  // when it refused one (empty when stopped or all went).
  std::size_t Delete(const std::vector<phonedata::SmsPlace>& places, std::string& refused);

  // Reads everything and writes it into `smsTarget` and `dataTarget`.
  // kCannotWrite (detail: the folder of `dataTarget`) when the copies
  // failed; otherwise the read's problem.
  Problem BackUpEverything(PhoneRead& read, const std::string& smsTarget, const std::string& dataTarget);

  // Reads a backup of either kind the user picked.
  Problem ReadRestoreFile(const std::string& path, const wxString& shown, RestoreFile& file);
  // Writes what goes to the tool: the bytes read (not the file again, which
  // may have changed meanwhile), or only the messages `keep` marks.
  // kCannotWrite with the copy's path.
  Problem WriteRestoreCopy(const RestoreFile& file, const std::vector<bool>* keep, std::string& copy);

  ToolRunner& Runner() { return runner_; }

 private:
  // Runs the tool's `words` with its answer read into the private folder;
  // nothing when the user stopped it or it could not run. `exitStatus`
  // gets the tool's (-1 for none).
  std::optional<std::string> RunReading(const wxString& words, int* exitStatus = nullptr);
  // Runs the tool to write `file`.
  Problem RunInto(const std::string& file, const wxString& words, Problem::Kind wroteNothing);

  ToolRunner& runner_;
  Words words_;
  std::unique_ptr<PrivateFolder> folder_;
};

}  // namespace services
}  // namespace quorvel
