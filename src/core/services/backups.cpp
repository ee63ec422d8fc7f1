#include "core/services/backups.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include <wx/filename.h>

#include "core/engine/engine.h"
#include "core/engine/quote.h"
#include "core/phonedata/format_error.h"
#include "core/phonedata/restore_check.h"

namespace quorvel::services {

namespace {

// Whether the tool asked about folders ("Backup sms from folder "Inbox"?",
// the folder in quotes in every language) and every answer was no, or
// none for the rest: then an empty backup is the user's choice, not the
// phone's.
bool NoFolderChosen(const std::vector<GivenAnswer>& answers) {
  constexpr std::size_t kNo = 1, kNone = 4;  // in "(yes/no/ALL/ONLY/NONE)"
  bool asked = false;
  for (const GivenAnswer& given : answers) {
    if (given.question.find('"') == std::string::npos) continue;  // "Delete each sms after backup?"
    asked = true;
    if (given.index != kNo && given.index != kNone) return false;
  }
  return asked;
}

bool Present(const wxString& path) { return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); }

}  // namespace

BackupResult BackUpInto(ToolRunner& runner, const wxString& words, const wxString& path, const wxString& workingFolder,
                        bool replacing, BackupContents (*contents)(const std::string& path)) {
  BackupResult result;
  // The tool writes over an existing file without emptying it first: the
  // old backup steps aside under a name of the program's own and comes back
  // unless the new one holds something, also when the program is told to end
  // meanwhile. No other file is touched.
  const std::string target = path.utf8_string();
  const std::string aside = replacing ? SetAside(target) : std::string();
  if (replacing && aside.empty()) {
    result.cannotSetAside = true;
    return result;
  }
  std::optional<PutBackIfEnded> putBackIfEnded;
  if (replacing) putBackIfEnded.emplace(runner.Host().Ending(), aside, target);
  result.outcome = runner.Run(Command::Tool(words + BackupFileWord(path, workingFolder)));
  const RunOutcome& outcome = result.outcome;
  // A tool that failed part way may have written part of a backup: the old
  // one stays.
  result.written = outcome.Succeeded() && Present(path);
  result.contents = result.written ? contents(target) : BackupContents{};
  const BackupContents& held = result.contents;
  if (replacing) {
    if (result.written && held.readable && !held.empty)
      std::remove(aside.c_str());
    else if (result.written && !held.readable)
      result.kept = aside;  // what the tool wrote may still be worth having: both stay
    else if (std::rename(aside.c_str(), target.c_str()) != 0)
      result.kept = aside;
  }
  result.noFolderChosen = NoFolderChosen(outcome.answers);
  return result;
}

bool RestoreFolder::Make(EndingDuties& ending) {
  folder_ = std::make_unique<PrivateFolder>(ending, "restore", PrivateFolder::PlainTempBase());
  return folder_->Made();
}

HeldMessages FindHeldMessages(ToolRunner& runner, const std::string& path, RestoreFolder& folder) {
  HeldMessages found;
  try {
    found.messages = phonedata::ReadSmsBackupFile(path);
  } catch (const phonedata::FormatError&) {
    found.messages.clear();  // the tool says what it makes of the file
  }
  if (found.messages.empty()) return found;
  if (!folder.Make(runner.Host().Ending())) {
    found.haveFolder = false;
    return found;
  }
  const std::string onPhone = folder.Path() + "/phone-messages";
  std::vector<phonedata::Message> now;
  {
    const RunOutcome read = runner.Run(Command::Tool(" --backupsms " + QuotePath(wxString::FromUTF8(onPhone)) + " -all")
                                           .ReadInto(wxString::FromUTF8(folder.Path() + "/answer")));
    if (!read || read.stopped) {
      found.read = false;
      return found;
    }
    try {
      now = phonedata::ReadSmsBackupFile(onPhone);
    } catch (const phonedata::FormatError&) {
      now.clear();  // a phone without messages writes no file: nothing is doubled
    }
  }
  found.keep = phonedata::HeldAlready(found.messages, now);
  found.total = found.messages.size();
  for (std::size_t i = 0; i < found.keep.size(); ++i) {
    if (found.keep[i]) ++found.held;
    found.keep[i] = !found.keep[i];
  }
  return found;
}

bool WriteKeptMessages(const std::string& path, const HeldMessages& held, const std::string& target) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << phonedata::SmsBackupOf(bytes, held.messages, held.keep);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace quorvel::services
