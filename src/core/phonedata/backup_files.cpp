/*
 * Helps with backup files: proposes a free name for a new backup, writes a file's word for a shell
 * line, and moves an existing file aside under a new unique name. It also sums up a backup's
 * contents in the user's language. To do that it reads the whole file as an SMS backup or a phone
 * backup, and turns a FormatError into its words.
 */
#include "core/phonedata/backup_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <wx/filename.h>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/engine/quote.h"
#include "core/engine/translated.h"

namespace quorvel {

wxString ProposedBackupName(const wxString& usual, const wxString& date,
                            const std::function<bool(const wxString&)>& taken) {
  if (!taken(usual)) return usual;
  const wxFileName name(usual);
  const wxString stem = name.GetName() + "-" + date;
  const wxString ending = name.HasExt() ? "." + name.GetExt() : wxString();
  wxString proposed = stem + ending;
  // With "backup.txt" taken and `date` D, the names tried are "backup-D.txt", then
  // "backup-D-2.txt", then "backup-D-3.txt", until `taken` says no.
  for (int number = 2; taken(proposed); ++number) proposed = wxString::Format("%s-%d%s", stem, number, ending);
  return proposed;
}

wxString BackupFileWord(const wxString& path, const wxString& workingFolder) {
  const wxFileName file(path);
  // A file in the working folder goes by its bare name, and any other file by its whole path.
  const wxString word = file.GetPath() == workingFolder ? file.GetFullName() : path;
  // A word without blanks is quoted only where the shell would read it.
  return word.Contains(" ") ? QuotePath(word) : QuoteTyped(word);
}

std::string SetAside(const std::string& path) {
  std::string aside = path + ".quorvel-XXXXXX";
  // Created here, exclusively: the rename below replaces only this new file.
  const int fd = mkostemp(aside.data(), O_CLOEXEC);
  // An empty result means nothing was moved; errno gives the cause, here from mkostemp and below
  // from rename.
  if (fd < 0) return {};
  close(fd);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    // unlink may overwrite errno, so the rename's error is kept and put back for the caller.
    const int error = errno;
    unlink(aside.c_str());
    errno = error;
    return {};
  }
  return aside;
}

wxString Counted(std::size_t count, const wxString& none, const wxString& counted) {
  return count == 0 ? none : wxString::Format(counted, count);
}

BackupContents SmsBackupContents(const std::string& path) {
  BackupContents contents;
  try {
    const std::size_t count = phonedata::ReadSmsBackupFile(path).size();
    contents.readable = true;
    contents.empty = count == 0;
    contents.words = Counted(count, _("no messages"), TranslatedPlural("%zu message", "%zu messages", count));
  } catch (const phonedata::FormatError& error) {
    contents.words = wxString::FromUTF8(error.what());
  }
  return contents;
}

BackupContents PhoneBackupContents(const std::string& path) {
  BackupContents contents;
  try {
    const phonedata::PhoneBackup backup = phonedata::ReadBackupFile(path);
    contents.readable = true;
    // Only contacts, calendar entries and to-do entries count, so a file with just a [Backup]
    // section is readable yet empty.
    contents.empty = backup.contacts.empty() && backup.calendar.empty() && backup.todos.empty();
    const std::size_t contacts = backup.contacts.size(), calendar = backup.calendar.size(), todos = backup.todos.size();
    // Three contacts, no calendar entries and one to-do entry read in English as "3 contacts, no
    // calendar entries, 1 to-do entry".
    contents.words =
        contents.empty
            ? _("no contacts, calendar entries or to-do entries")
            : Counted(contacts, _("no contacts"), TranslatedPlural("%zu contact", "%zu contacts", contacts)) + ", " +
                  Counted(calendar, _("no calendar entries"),
                          TranslatedPlural("%zu calendar entry", "%zu calendar entries", calendar)) +
                  ", " +
                  Counted(todos, _("no to-do entries"),
                          TranslatedPlural("%zu to-do entry", "%zu to-do entries", todos));
  } catch (const phonedata::FormatError& error) {
    contents.words = wxString::FromUTF8(error.what());
  }
  return contents;
}

}  // namespace quorvel
