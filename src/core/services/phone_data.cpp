#include "core/services/phone_data.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/connect/identify.h"
#include "core/engine/file_names.h"
#include "core/engine/private_folder.h"
#include "core/engine/quote.h"
#include "core/engine/regular_file.h"
#include "core/phonedata/blocks.h"
#include "core/phonedata/csv.h"
#include "core/phonedata/details.h"
#include "core/phonedata/import_losses.h"
#include "core/phonedata/interchange.h"
#include "core/phonedata/restore_check.h"
#include "core/phonedata/tables.h"
#include "core/phonedata/text.h"

namespace quorvel::services {

using namespace phonedata;

namespace {

wxString U(const std::string& text) { return wxString::FromUTF8(text); }

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The tool's first line of complaint in an answer, for saying why a read
// failed; empty when it said nothing.
std::string FirstWords(const std::string& answer) {
  std::istringstream lines(answer);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.rfind("Warning:", 0) != 0) return AsUtf8(line);
  }
  return {};
}

Problem Stopped() { return {Problem::Kind::kStopped, {}, 0}; }

}  // namespace

std::string ItemsText(DataKind kind, const std::vector<std::size_t>& items, const std::vector<Message>& messages,
                      const PhoneBackup& data) {
  // A NUL byte from a file would cut the details, the clipboard and a text
  // export short: control characters show as their pictures.
  if (kind == DataKind::kMessages) {
    std::vector<Message> chosen;
    for (std::size_t i : items) chosen.push_back(messages[i]);
    return VisibleControls(MessagesAsText(chosen));
  }
  std::string out;
  for (std::size_t i : items) {
    if (!out.empty()) out += '\n';
    out += kind == DataKind::kContacts   ? ContactText(data.contacts[i])
           : kind == DataKind::kCalendar ? CalendarText(data.calendar[i])
                                         : TodoText(data.todos[i]);
  }
  return VisibleControls(out);
}

std::string ExportBytes(DataKind kind, const std::string& extension, const std::vector<std::size_t>& items,
                        const Table& table, const std::vector<Message>& messages, const PhoneBackup& data,
                        std::int64_t now) {
  const ExportStamp stamp{data.imei, now};
  if (extension == "csv")
    return kind == DataKind::kContacts ? ContactsAsCsv(data.contacts, items) : TableAsCsv(table, items);
  if (extension == "txt") return ItemsText(kind, items, messages, data);
  if (kind == DataKind::kContacts) return ContactsAsVCard(data.contacts, items);
  if (kind == DataKind::kCalendar) return CalendarAsICalendar(data.calendar, items, stamp);
  return TodosAsICalendar(data.todos, items, stamp);
}

RestoreRun RunRestore(ToolRunner& runner, const wxString& words, const wxString& fileWord) {
  // Not read into a file: the tool's questions go to the user, and what
  // they were tells afterwards how far it came.
  const RestoreQuestions asked;
  RestoreRun run;
  run.outcome = runner.Run(Command::Tool(words + fileWord).Answering(asked));
  run.asked = asked.Asked();
  run.failed = run.outcome && !run.outcome.stopped && run.outcome.exitStatus != 0;
  if (run.failed) run.lastWords = LastWords(ReadWhole(kOutputFile).value_or(std::string()));
  return run;
}

PhoneDataService::PhoneDataService(ToolRunner& runner, Words words) : runner_(runner), words_(std::move(words)) {}

PhoneDataService::~PhoneDataService() = default;

Problem PhoneDataService::HaveFolder() {
  if (folder_) return {};
  // A plain name: the tool picks a file's format by an extension found
  // anywhere in its path, so nothing in the folder's path may look like one.
  const std::string base = PrivateFolder::PlainTempBase();
  auto folder = std::make_unique<PrivateFolder>(runner_.Host().Ending(), "data", base);
  if (!folder->Made()) return {Problem::Kind::kNoFolder, base, folder->Error()};
  folder_ = std::move(folder);
  return {};
}

std::string PhoneDataService::Temp(const std::string& name) const {
  return folder_ ? folder_->File(name) : std::string();
}

void PhoneDataService::Keep(const std::string& from, const std::string& to) {
  rename(Temp(from).c_str(), Temp(to).c_str());
}

std::optional<std::string> PhoneDataService::RunReading(const wxString& words, int* exitStatus) {
  if (HaveFolder()) return std::nullopt;
  const std::string answer = Temp("answer");
  RunOutcome outcome;
  {
    // What the tool writes there is the user's own: for the user alone.
    const PrivateFolder::Writing privately;
    outcome = runner_.Run(Command::Tool(words).ReadInto(U(answer)));
  }
  if (!outcome || outcome.stopped) return std::nullopt;
  if (exitStatus) *exitStatus = outcome.exitStatus;
  return ReadWhole(answer).value_or(std::string());
}

Problem PhoneDataService::RunInto(const std::string& file, const wxString& words, Problem::Kind wroteNothing) {
  unlink(file.c_str());
  int status = -1;
  const std::optional<std::string> said = RunReading(words, &status);
  if (!said) return Stopped();
  // The tool says whether it did; one that did may still have had nothing to write.
  if (status == 0 && access(file.c_str(), F_OK) == 0) return {};
  const std::string why = FirstWords(*said);
  if (why.empty()) return {wroteNothing, {}, 0};
  return {Problem::Kind::kToolSaid, why, 0};
}

Problem PhoneDataService::ReadMessages(PhoneRead& read, const std::string& file) {
  const std::optional<std::string> folders = RunReading(" --getsmsfolders");
  if (!folders) return Stopped();
  read.folders = ParseSmsFolders(*folders);
  // -all keeps every message on the phone: -yes would delete them.
  const Problem why = RunInto(file, " --backupsms " + QuotePath(U(file)) + " -all", Problem::Kind::kNoMessagesWritten);
  if (why) return why;
  try {
    // The table and the conversations are made here too, off the window's
    // thread: the window takes them over as they are.
    if (!runner_.Work(words_.readingMessages, [&](const std::atomic<bool>& stop) {
          read.messages = ReadSmsBackupFile(file, &stop);
          NameFolders(read.messages, read.folders);
          read.messagesTable.emplace(MessagesTable(read.messages));
          read.conversations = GroupConversations(read.messages);
        }))
      return Stopped();
  } catch (const FormatError& error) {
    return {Problem::Kind::kUnreadable, error.what(), 0};
  }
  return {};
}

Problem PhoneDataService::ReadData(PhoneRead& read, const std::string& file) {
  const Problem why = RunInto(file, " --backup " + QuotePath(U(file)) + " -yes", Problem::Kind::kNoBackupWritten);
  if (why) return why;
  try {
    if (!runner_.Work(words_.readingData, [&](const std::atomic<bool>& stop) {
          read.data = ReadBackupFile(file, &stop);
          read.contactsTable.emplace(ContactsTable(read.data.contacts));
          read.calendarTable.emplace(CalendarTable(read.data.calendar));
          read.todoTable.emplace(TodoTable(read.data.todos));
        }))
      return Stopped();
  } catch (const FormatError& error) {
    return {Problem::Kind::kUnreadable, error.what(), 0};
  }
  return {};
}

Problem PhoneDataService::ReadPhone(PhoneRead& read) {
  if (const Problem none = HaveFolder()) return none;
  Problem why = ReadMessages(read, Temp("reading-messages"));
  if (!why) why = ReadData(read, Temp("reading.backup"));
  if (why) {
    const std::optional<std::string> said = ReadWhole(Temp("answer"));
    if (said && connect::SaysNoConfiguration(said->substr(0, said->find('\n'))))
      return {Problem::Kind::kNoConfiguration, {}, 0};
    return why;
  }
  // The last good read stays for the conversions.
  Keep("reading-messages", "messages");
  Keep("reading.backup", "phone.backup");
  return {};
}

Problem PhoneDataService::Export(const std::string& target, const std::string& bytes) {
  // A new file renamed into place: never through a link into another file,
  // never into a pipe or a device, and a failed write leaves the old file.
  const wxString why = WriteThroughNewFile(target.c_str(), bytes);
  if (why.empty()) return {};
  return {Problem::Kind::kCannotWrite, why.utf8_string(), 0};
}

Problem PhoneDataService::ReadPicked(const std::string& path, const wxString& shown, std::string& bytes) {
  // Only an ordinary file of a backup's size, read off the window's thread.
  std::string refused;
  if (!runner_.Work(shown, [&](const std::atomic<bool>& stop) {
        refused = ReadPickedFile(path, kBackupFileLimit, bytes, &stop);
      }))
    return Stopped();
  if (!refused.empty()) return {Problem::Kind::kUnreadable, refused, 0};
  return {};
}

ImportFile PhoneDataService::AboutImport(std::string bytes) {
  ImportFile file;
  file.cards = CountBlocks(bytes, "VCARD");
  file.events = CountBlocks(bytes, "VEVENT");
  file.todos = CountBlocks(bytes, "VTODO");
  file.vcard = file.cards > 0;
  // What the phone cannot take, said before anything goes.
  if (!file.Empty()) file.losses = file.vcard ? VCardLosses(bytes) : ICalendarLosses(bytes);
  file.bytes = std::move(bytes);
  return file;
}

Problem PhoneDataService::Import(const ImportFile& file, RunOutcome& outcome, std::string& said) {
  // Under a plain name of the program's own: the tool reads the format
  // from the name.
  const std::string copy = Temp(file.vcard ? "import.vcf" : "import.ics");
  const auto written = [&] {
    const PrivateFolder::Writing privately;
    return WriteWhole(copy, file.bytes);
  };
  if (!written()) return {Problem::Kind::kCannotWrite, copy, 0};
  // The tool's questions are answered here: yes to adding what the file
  // holds, no to setting the phone's clock (which "-yes" would answer yes).
  const std::string answer = Temp("answer");
  outcome = runner_.Run(Command::Tool(" --addnew " + QuotePath(U(copy)) + (file.vcard ? " -memory ME" : ""))
                            .ReadInto(U(answer))
                            .Answering([](const ToolQuestion& asked) -> std::optional<std::string> {
                              if (asked.text.rfind("Add ", 0) == 0) return "yes";
                              if (asked.text.find("set phone date/time") != std::string::npos) return "no";
                              return std::nullopt;  // anything else is the user's to answer
                            }));
  if (!outcome || outcome.stopped) return Stopped();
  if (outcome.exitStatus != 0) said = FirstWords(ReadWhole(answer).value_or(std::string()));
  return {};
}

Problem PhoneDataService::Place(const std::vector<Message>& messages, const std::vector<std::size_t>& chosen,
                                const std::map<int, std::string>& folders, Placement& placement) {
  if (const Problem none = HaveFolder()) return none;
  // The backup holds no places: the tool's listing of the phone gives them,
  // and every part must be there as it was read.
  const std::optional<std::string> listing = RunReading(" --getallsms");
  if (!listing) return Stopped();
  placement = PlaceMessages(messages, chosen, *listing, folders);
  return {};
}

std::size_t PhoneDataService::Delete(const std::vector<SmsPlace>& places, std::string& refused) {
  std::size_t done = 0;
  for (const SmsPlace& place : places) {
    const std::string answer = Temp("answer");
    const RunOutcome outcome = runner_.Run(
        Command::Tool(wxString::Format(" --deletesms %d %d", place.folder, place.location)).ReadInto(U(answer)));
    if (!outcome || outcome.stopped) break;
    if (outcome.exitStatus != 0) {
      refused = FirstWords(ReadWhole(answer).value_or(std::string()));
      break;
    }
    ++done;
  }
  return done;
}

Problem PhoneDataService::BackUpEverything(PhoneRead& read, const std::string& smsTarget,
                                           const std::string& dataTarget) {
  if (const Problem none = HaveFolder()) return none;
  Problem why = ReadMessages(read, Temp("full-messages"));
  if (!why) why = ReadData(read, Temp("full.backup"));
  if (why) return why;
  if (!wxCopyFile(U(Temp("full-messages")), U(smsTarget)) || !wxCopyFile(U(Temp("full.backup")), U(dataTarget)))
    return {Problem::Kind::kCannotWrite, wxFileName(U(dataTarget)).GetPath().utf8_string(), 0};
  return {};
}

Problem PhoneDataService::ReadRestoreFile(const std::string& path, const wxString& shown, RestoreFile& file) {
  // Only an ordinary file of a backup's size, read and understood off the
  // window's thread: a large or crafted file leaves the window painted, and
  // Stop abandons it.
  std::string refused;
  if (!runner_.Work(shown, [&](const std::atomic<bool>& stop) {
        refused = ReadPickedFile(path, kBackupFileLimit, file.bytes, &stop);
        if (!refused.empty()) return;
        try {
          file.data = ReadBackup(file.bytes, &stop);
        } catch (const FormatError& asData) {
          try {
            file.messages = ReadSmsBackup(file.bytes, &stop);
          } catch (const FormatError&) {
            refused = asData.what();
          }
        }
      }))
    return Stopped();
  if (!refused.empty()) return {Problem::Kind::kUnreadable, refused, 0};
  return {};
}

Problem PhoneDataService::WriteRestoreCopy(const RestoreFile& file, const std::vector<bool>* keep, std::string& copy) {
  copy = Temp(file.data ? "restore.backup" : "restore-messages");
  const auto written = [&] {
    const PrivateFolder::Writing privately;
    return WriteWhole(copy, keep ? SmsBackupOf(file.bytes, file.messages, *keep) : file.bytes);
  };
  if (!written()) return {Problem::Kind::kCannotWrite, copy, 0};
  return {};
}

}  // namespace quorvel::services
