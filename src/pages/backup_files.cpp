/*
 * Builds backup file names and the shell word for a backup path, and says what a backup file
 * holds. ProposedBackupName picks a name that is not yet taken. BackupFileWord quotes a path for
 * the command line. The two *Contents functions parse a file with the phonedata readers and turn
 * the counts into words through Counted. If the reader throws a FormatError, readable is never set
 * and the error's text becomes the words.
 */
#include "pages/backup_files.h"

#include <wx/filename.h>

#include "phonedata/backup.h"
#include "phonedata/sms_backup.h"
#include "runner/quote.h"

namespace quorvel {

// Returns `usual` when it is free. Otherwise "-" and the date go after the stem, then "-2", "-3"
// and so on, until `taken` says no. For example, with date D a taken "smsback.txt" becomes
// "smsback-D.txt", and if that is taken too, "smsback-D-2.txt".
wxString ProposedBackupName(const wxString& usual, const wxString& date,
                            const std::function<bool(const wxString&)>& taken) {
  if (!taken(usual)) return usual;
  const wxFileName name(usual);
  const wxString stem = name.GetName() + "-" + date;
  // A name without an extension gets no trailing dot.
  const wxString ending = name.HasExt() ? "." + name.GetExt() : wxString();
  wxString proposed = stem + ending;
  for (int number = 2; taken(proposed); ++number) proposed = wxString::Format("%s-%d%s", stem, number, ending);
  return proposed;
}

// A file in the working folder is named by its bare file name, and any other file keeps its whole
// path. A word with a blank goes through QuotePath.
wxString BackupFileWord(const wxString& path, const wxString& workingFolder) {
  const wxFileName file(path);
  const wxString word = file.GetPath() == workingFolder ? file.GetFullName() : path;
  // A word without blanks is quoted only where the shell would read it.
  return word.Contains(" ") ? QuotePath(word) : QuoteTyped(word);
}

// For example, a count of 0 gives "no messages", 1 gives "1 message" and 7 gives "7 messages".
wxString Counted(std::size_t count, const char* one, const char* many) {
  if (count == 0) return wxString("no ") + many;
  return count == 1 ? wxString("1 ") + one : wxString::Format("%zu %s", count, many);
}

BackupContents SmsBackupContents(const std::string& path) {
  BackupContents contents;
  try {
    const std::size_t count = phonedata::ReadSmsBackupFile(path).size();
    contents.readable = true;
    contents.empty = count == 0;
    contents.words = Counted(count, "message", "messages");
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
    // The file counts as empty only when all three lists are empty. Otherwise every count is
    // shown, zeros included, such as "2 contacts, no calendar entries, 1 to-do entry".
    contents.empty = backup.contacts.empty() && backup.calendar.empty() && backup.todos.empty();
    contents.words = contents.empty ? wxString("no contacts, calendar entries or to-do entries")
                                    : Counted(backup.contacts.size(), "contact", "contacts") + ", " +
                                          Counted(backup.calendar.size(), "calendar entry", "calendar entries") + ", " +
                                          Counted(backup.todos.size(), "to-do entry", "to-do entries");
  } catch (const phonedata::FormatError& error) {
    contents.words = wxString::FromUTF8(error.what());
  }
  return contents;
}

}  // namespace quorvel
