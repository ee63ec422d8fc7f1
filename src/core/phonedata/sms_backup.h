#pragma once
// Reading the tool's SMS backup (`gammu backupsms FILE -all`): one
// "[SMSBackupNNN]" section a stored message part, with its folder, state,
// date, number and the text as UTF-16 in hexadecimal over "Text00",
// "Text01", ... lines. Parts the tool linked into one long message (a user
// data header with a reference, the part and the count of parts) come out
// as one message.
#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/format_error.h"
#include "core/phonedata/moment.h"

namespace quorvel::phonedata {

enum class MessageState { kUnknown, kRead, kUnread, kSent, kUnsent };

// "Read", "Unread", "Sent", "Unsent" in the user's language, empty for
// unknown: the words the tables show.
std::string StateName(MessageState state);

struct Message {
  int folder = 0;          // the tool's folder number, from 1
  std::string folderName;  // empty unless NameFolders() gave one: the file holds only the number
  MessageState state = MessageState::kUnknown;
  Moment date;         // the first part's
  std::string number;  // the other side's number, as stored
  std::string name;    // the name the tool stored with it (usually empty)
  std::string text;    // UTF-8; the parts' texts joined in their order
  // The tool's coding word: "Default_No_Compression" (GSM alphabet),
  // "Unicode_No_Compression", "8bit", ...
  std::string coding;
  // Linking: `reference` is the user data header's reference, -1 for a
  // message that is not linked. `totalParts` is what the header announced;
  // `parts` how many of them the file held and are joined here.
  int reference = -1;
  int parts = 1;
  int totalParts = 1;
  std::size_t line = 0;  // where its (first) section starts in the file
  // The sections it was made from, counted from 0 in the file's order: each
  // is one stored part, and so one place on the phone (a part the file
  // holds twice counts both times).
  std::vector<std::size_t> sections;
  // Each of those parts' own text and date, in the same order.
  std::vector<std::string> partTexts;
  std::vector<Moment> partDates;

  bool Complete() const { return parts == totalParts; }
  bool Unicode() const { return coding.rfind("Unicode", 0) == 0; }
};

// Reads an SMS backup's bytes. Messages come in the file's order; a linked
// message at the place of its first part. Throws FormatError for a file
// that is no SMS backup or is damaged (a line that belongs to no section,
// a text that is not hexadecimal UTF-16, a date, state or folder the tool
// does not write, ...); a file with comments alone holds no message.
// A section without any entry stands for nothing and gives no message (it
// still counts in `sections`). Time and memory grow in proportion to the
// file; `stop`, when given and set, ends the read with ReadStopped.
std::vector<Message> ReadSmsBackup(std::string_view bytes, const std::atomic<bool>* stop = nullptr);

// Reads the file at `path` (a path in UTF-8), which must be a regular file
// of at most kBackupFileLimit bytes; FormatError also when it cannot be read
// or is none such (its words say why).
std::vector<Message> ReadSmsBackupFile(const std::string& path, const std::atomic<bool>* stop = nullptr);

// The folder names of `gammu getsmsfolders` (run with LC_ALL=C.UTF-8) by
// number: `1. "    Inbox", SIM memory, Inbox folder` gives 1 -> "Inbox
// (SIM)", a phone-memory folder just its name. Lines of another shape are
// passed over.
std::map<int, std::string> ParseSmsFolders(std::string_view listing);
void NameFolders(std::vector<Message>& messages, const std::map<int, std::string>& names);

// Messages as plain text, one block a message, blocks separated by an
// empty line: "Number:", "Date:", "Folder:", "State:" lines (in the user's
// language), then the text.
std::string MessagesAsText(const std::vector<Message>& messages);

// The messages exchanged with one number, oldest first.
struct Conversation {
  std::string number;                 // as the newest message gives it
  std::vector<std::size_t> messages;  // indexes into the list it was made from
};

// Messages grouped by number (blanks, dashes, dots and brackets in a number
// do not count), each conversation oldest first; the conversations ordered
// newest first, by their latest message.
std::vector<Conversation> GroupConversations(const std::vector<Message>& messages);

}  // namespace quorvel::phonedata
