// Messages, backups and the phone's data: phonebook, calendar, to-do,
// categories and WAP.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <iostream>
#include <set>
#include <sstream>

#include "sim.h"

namespace sim {

namespace {

// A name as the tool lays out its answers: padded to 21 columns, then ": ".
std::string Label(const std::string& name) {
  // Pads the name with spaces up to 21 columns, so "Sent" (4 characters) gets 17 spaces before ":
  // ". A name of 21 characters or more gets no padding and is never cut.
  return name + std::string(name.size() < 21 ? 21 - name.size() : 0, ' ') + ": ";
}

// Folder numbers are 1-based, so folder n is kFolders[n - 1]. Every caller checks or builds n in
// the range 1 to kFolderCount before indexing.
const char* const kFolders[] = {"Inbox", "Outbox", "Sent items", "Drafts"};
constexpr long kFolderCount = 4;
constexpr long kFolderSize = 50;

// Field `i` of an entry split at "|", empty when the entry has fewer.
const std::string& At(const std::vector<std::string>& fields, std::size_t i) {
  // A function-local static, so the reference returned for a missing field stays valid after the
  // call returns.
  static const std::string none;
  return i < fields.size() ? fields[i] : none;
}

// Message ids in a folder, in the order they were stored.
std::vector<long> MessagesIn(const Phone& phone, long folder) {
  // A std::set keeps the ids unique and in ascending numeric order. Ids come from the rising
  // "sms.next" counter, so this order is also the order the messages were stored in.
  std::set<long> ids;
  for (const auto& entry : phone.With("sms.")) {
    long id = 0;
    // Drops the "sms." prefix, leaving "<id>.<field>". A key without a second dot, such as
    // "sms.next", or one whose id is not a number, is skipped.
    const std::string rest = entry.first.substr(4);
    const std::size_t dot = rest.find('.');
    if (dot != std::string::npos && Number(rest.substr(0, dot), id)) ids.insert(id);
  }
  std::vector<long> inFolder;
  // A message's location is its 1-based position in this list. Deleting a message therefore shifts
  // every later message in that folder down by one location.
  for (long id : ids)
    if (phone.GetNumber("sms." + std::to_string(id) + ".folder") == folder) inFolder.push_back(id);
  return inFolder;
}

// The caller must pass a folder from 1 to 4. Location is only the number shown, while id selects
// the "sms.<id>.*" keys that are read.
void PrintMessage(const Phone& phone, long id, long location, long folder) {
  const std::string key = "sms." + std::to_string(id);
  std::cout << "Location " << location << ", folder \"" << kFolders[folder - 1] << "\", phone memory\n"
            << "SMS message\n"
            << Label("SMSC number") << "\"+393359609600\"\n"
            << Label("Sent") << FormatTime(phone.GetNumber(key + ".time"), "%a %d %b %Y %H:%M:%S") << "\n"
            << Label("Remote number") << "\"" << phone.Get(key + ".number") << "\"\n"
            << Label("Status") << phone.Get(key + ".state") << "\n";
  const std::string flags = phone.Get(key + ".flags");
  if (!flags.empty()) std::cout << "Options              :" << flags << "\n";
  std::cout << "\n" << phone.Get(key + ".text") << "\n\n";
}

int GetSmsFolders(const Args&) {
  // As the tool lists them: the name right-aligned, the memory, and what
  // kind of folder it is where it is an inbox or an outbox.
  const char* kinds[] = {", Inbox folder", ", Outbox folder", ", Outbox folder", ""};
  for (long i = 0; i < kFolderCount; ++i) {
    std::string name = kFolders[i];
    // Right-aligns each name in 30 columns: "Inbox" (5 characters) gets 25 leading spaces.
    if (name.size() < 30) name.insert(0, 30 - name.size(), ' ');
    std::cout << i + 1 << ". \"" << name << "\", phone memory" << kinds[i] << "\n";
  }
  return 0;
}

int GetSms(const Args& a) {
  long folder = 0;
  if (a.empty() || !Number(a[0], folder) || folder < 1 || folder > kFolderCount)
    return Error("folder must be a number 1-4 (see --getsmsfolders).");
  Phone phone;
  const std::vector<long> ids = MessagesIn(phone, folder);
  return EachLocation(a, 1, kFolderSize, [&](long location) {
    // Locations past the end of the folder's list are reported as empty instead of being indexed.
    if (location <= static_cast<long>(ids.size()))
      PrintMessage(phone, ids[location - 1], location, folder);
    else
      std::cout << "Location " << location << ", folder \"" << kFolders[folder - 1] << "\": empty\n";
  });
}

int GetAllSms(const Args&) {
  Phone phone;
  long count = 0;
  for (long folder = 1; folder <= kFolderCount; ++folder) {
    const std::vector<long> ids = MessagesIn(phone, folder);
    for (std::size_t i = 0; i < ids.size(); ++i) PrintMessage(phone, ids[i], i + 1, folder);
    // Each message counts as one part and one sequence, so the same total is printed twice.
    count += ids.size();
  }
  std::cout << count << " SMS parts in " << count << " SMS sequences\n";
  return 0;
}

int GetEachSms(const Args&) {
  Phone phone;
  for (long folder = 1; folder <= kFolderCount; ++folder) {
    const std::vector<long> ids = MessagesIn(phone, folder);
    std::cout << "Folder " << folder << " \"" << kFolders[folder - 1] << "\": " << ids.size() << " message(s)\n\n";
    for (std::size_t i = 0; i < ids.size(); ++i) PrintMessage(phone, ids[i], i + 1, folder);
  }
  return 0;
}

// Characters, not bytes, of UTF-8 text.
std::size_t Utf8Length(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). Each character has exactly
  // one such lead byte, so this is the character count for valid UTF-8.
  return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

std::string Utf8Prefix(const std::string& text, std::size_t chars) {
  std::size_t seen = 0, i = 0;
  for (; i < text.size(); ++i) {
    // Stops at the lead byte of character number chars + 1, so whole characters are kept. For
    // "héllo" with chars 2, the loop breaks at byte 3 ('l'), because 'é' takes bytes 1 and 2, and
    // the result is "hé". With chars 0 the result is empty.
    if ((text[i] & 0xC0) != 0x80 && seen++ == chars) break;
  }
  return text.substr(0, i);
}

bool PhoneNumber(const std::string& text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Accepts digits, '*' and '#' anywhere, and '+' only as the first character. "+39*1#" passes,
    // "3+9" fails, and empty text fails.
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || (c == '+' && i == 0))) return false;
  }
  // A lone "+" passes the loop, so it is rejected here.
  return text != "+";
}

// --sendsms TEXT NUMBER [options] sends (the message is kept in "Sent
// items"); --savesms TEXT [-sender NUMBER] [options] stores it in "Drafts"
// with its read and sent flags. Each refuses the other's options.
int StoreMessage(const Args& a, bool sending) {
  const char* usage = sending ? "(--sendsms TEXT number)" : "(--savesms TEXT)";
  if (a.empty() || a[0] != "TEXT") return Error(std::string("only TEXT messages are supported ") + usage + ".");
  // When sending, a[1] is the recipient, so option parsing below starts at index 2 instead of 1.
  if (sending && (a.size() < 2 || !PhoneNumber(a[1])))
    return Error("invalid recipient number \"" + (a.size() < 2 ? "" : a[1]) + "\".");
  static const std::set<std::string> common = {"-flash",       "-reply",        "-enablefax",   "-disablefax",
                                               "-enablevoice", "-disablevoice", "-enableemail", "-disableemail",
                                               "-unicode",     "-inputunicode"};
  static const std::set<std::string> sendFlags = {"-report"};
  static const std::set<std::string> saveFlags = {"-read", "-unread", "-unsent", "-sent"};
  static const std::set<std::string> sendValued = {"-len",        "-autolen",  "-smscset",
                                                   "-smscnumber", "-validity", "-sender"};
  static const std::set<std::string> saveValued = {"-len", "-autolen", "-smscset", "-smscnumber", "-sender"};
  static const std::set<std::string> validities = {"HOUR", "6HOURS", "DAY", "3DAYS", "WEEK", "MAX"};
  const auto& flags = sending ? sendFlags : saveFlags;
  const auto& valued = sending ? sendValued : saveValued;
  std::set<std::string> set;
  std::map<std::string, std::string> values;
  // Plain flags are collected into a set, so a repeated flag is kept once. Valued options consume
  // the next argument, and a repeated one keeps its last value.
  for (std::size_t i = sending ? 2 : 1; i < a.size(); ++i) {
    if (common.count(a[i]) || flags.count(a[i])) {
      set.insert(a[i]);
    } else if (valued.count(a[i])) {
      // A valued option given as the last argument has no value, so the command fails.
      if (i + 1 == a.size()) return Error("option " + a[i] + " needs a value.");
      values[a[i]] = a[i + 1];
      ++i;
    } else {
      return Error("unknown option \"" + a[i] + "\".");
    }
  }
  // When saving, the number comes from -sender if given, otherwise from a fixed default. When
  // sending, it is always the recipient.
  const std::string number = sending ? a[1] : values.count("-sender") ? values["-sender"] : "Gammu";
  // When saving, -sender is removed so it is not copied into the stored options. When sending, it
  // stays and is stored.
  if (!sending) values.erase("-sender");
  long value = 0;
  // The same value variable is reused for each option. Because -smscset is parsed last, value
  // holds the -smscset number when the range check below runs.
  for (const char* option : {"-len", "-autolen", "-smscset"})
    if (values.count(option) && !Number(values[option], value)) return Error(std::string(option) + " needs a number.");
  if (values.count("-smscset") && (value < 1 || value > 5)) return Error("message centre set must be 1-5.");
  if (values.count("-smscnumber") && !PhoneNumber(values["-smscnumber"]))
    return Error("invalid message centre number.");
  if (values.count("-validity") && !validities.count(values["-validity"]))
    return Error("validity must be HOUR, 6HOURS, DAY, 3DAYS, WEEK or MAX.", 255);  // the tool's exit(-1)

  std::string text = StandardInput();
  if (set.count("-inputunicode")) {
    std::string decoded;
    if (!FromUtf16(text, decoded)) return Error("input is not Unicode (UCS-2) text.");
    text = decoded;
  }
  // std::stoul only sees values that Number has already accepted above. -len always cuts the text,
  // while -autolen cuts only when the text is longer.
  if (values.count("-len")) text = Utf8Prefix(text, std::stoul(values["-len"]));
  if (values.count("-autolen") && Utf8Length(text) > std::stoul(values["-autolen"]))
    text = Utf8Prefix(text, std::stoul(values["-autolen"]));

  std::string options;
  // Flags come out in sorted set order, then valued options sorted by name. An example result is "
  // -flash -len 10".
  for (const std::string& flag : set) options += " " + flag;
  for (const auto& [option, value] : values) options += " " + option + " " + value;

  Phone phone;
  // The first message gets id 1 when "sms.next" is below 1. The counter is advanced before the
  // fields are written, so no two messages share an id.
  const long id = std::max(1L, phone.GetNumber("sms.next"));
  const std::string key = "sms." + std::to_string(id);
  const long folder = sending ? 3 : 4;
  phone.Set("sms.next", std::to_string(id + 1));
  phone.Set(key + ".folder", std::to_string(folder));
  phone.Set(key + ".number", number);
  phone.Set(key + ".time", std::to_string(std::time(nullptr)));
  phone.Set(key + ".text", text);
  phone.Set(key + ".flags", options);
  // Only saving reads the flags. -unsent is checked first, so "-read -unsent" stores "UnSent".
  // With no state flag the default is "UnSent".
  phone.Set(key + ".state", sending                ? "Sent"
                            : set.count("-unsent") ? "UnSent"
                            : set.count("-read")   ? "Read"
                            : set.count("-unread") ? "UnRead"
                            : set.count("-sent")   ? "Sent"
                                                   : "UnSent");
  // Saved before the report, so the message is kept even though nothing after this point can fail.
  phone.Save();

  const bool unicode = set.count("-unicode") || Utf8Length(text) != text.size();
  // Any non-ASCII character, or -unicode, switches to the 70/67-character limits. Otherwise the
  // limits are 160/153.
  const std::size_t single = unicode ? 70 : 160, part = unicode ? 67 : 153;
  const std::size_t length = Utf8Length(text);
  // Text that fits in one message is one part. Otherwise the parts are the length divided by the
  // part size, rounded up: 200 ASCII characters give (200 + 152) / 153 = 2 parts, and 161 also
  // gives 2.
  const std::size_t parts = length <= single ? 1 : (length + part - 1) / part;
  if (!sending) {
    // The new message has the highest id, so it is last in Drafts. The folder's message count is
    // therefore its location.
    std::cout << "Saving SMS " << parts << " part(s), " << length << " characters\n"
              << "Saved in folder \"" << kFolders[folder - 1] << "\", location " << MessagesIn(phone, folder).size()
              << "\n";
    return 0;
  }
  // The reference is derived from the id and the part number: id 3, part 1 gives (21 + 1) % 256 =
  // 22.
  for (std::size_t p = 1; p <= parts; ++p)
    std::cout << "Sending SMS " << p << "/" << parts
              << "....waiting for network answer..OK, message reference=" << (id * 7 + p) % 256 << "\n";
  return 0;
}

int SendSms(const Args& a) { return StoreMessage(a, true); }
int SaveSms(const Args& a) { return StoreMessage(a, false); }

// Asks whether to delete after the backup, then folder by folder; writes
// the tool's SMS backup format.
// -all takes every folder and deletes nothing without a question; -yes
// answers yes to every question, deleting every message after the backup.
int BackupSms(const Args& given) {
  Args a = given;
  bool all = false;
  for (auto it = a.begin(); it != a.end();) {
    if (*it == "-all" || *it == "-yes") {
      // Both options are removed from the arguments, so what remains must be exactly the file
      // name.
      all = all || *it == "-all";
      if (*it == "-yes") AnswerAllYes();
      it = a.erase(it);
    } else {
      ++it;
    }
  }
  if (a.size() != 1) return Error("backupsms takes one file (and -yes or -all).");
  // With -all, deletion is never asked about and is always no. Otherwise, after -yes, AnswerAllYes
  // runs before this question is asked.
  const Answer remove = all ? Answer::kNo : Ask("Delete each sms after backup?");
  if (remove == Answer::kEndOfInput) return kEndOfInputStatus;
  // Called only after the deletion answer is fixed, so -all answers yes to the folder questions
  // without turning on deletion.
  if (all) AnswerAllYes();
  Phone phone;
  std::vector<long> chosen;
  for (long folder = 1; folder <= kFolderCount; ++folder) {
    const Answer answer = Ask("Backup sms from folder \"" + std::string(kFolders[folder - 1]) + "\"?");
    if (answer == Answer::kEndOfInput) return kEndOfInputStatus;
    if (answer == Answer::kYes)
      for (long id : MessagesIn(phone, folder)) chosen.push_back(id);
  }
  std::vector<std::map<std::string, std::string>> messages;
  for (long id : chosen) {
    const std::string prefix = "sms." + std::to_string(id) + ".";
    auto& fields = messages.emplace_back();
    // Strips "sms.<id>." so each field is stored under its bare name, such as "folder" or "text".
    // RestoreSms reads these names back.
    for (const auto& [key, value] : phone.With(prefix)) fields[key.substr(prefix.size())] = value;
  }
  // The file is written before anything is erased, so a failed write deletes no messages.
  if (!WriteFile(a[0], ToSmsBackup(messages)))
    return Error("cannot write backup file \"" + a[0] + "\".", kCannotOpenStatus);
  // Asked nothing, it says nothing, as the tool.
  if (!all && remove != Answer::kYes)
    std::cout << "Backup of messages written to \"" << a[0] << "\": " << messages.size() << " messages.\n";
  if (remove != Answer::kYes) return 0;
  // Only the messages chosen for the backup are erased, and the state is saved once after all of
  // them.
  for (long id : chosen) phone.EraseWith("sms." + std::to_string(id) + ".");
  phone.Save();
  return 0;
}

// Deletes the messages at locations START to STOP of a folder, silently; an
// empty location ends it with the tool's words and status.
int DeleteSms(const Args& a) {
  long folder = 0;
  if (a.empty() || !Number(a[0], folder) || folder < 1 || folder > kFolderCount)
    return Error("folder must be a number 1-4 (see --getsmsfolders).");
  long from = 0, to = 0;
  int code = 0;
  if (!Range(a, 1, kFolderSize, from, to, code)) return code;
  Phone phone;
  // The locations are taken once, before any deletion. So "1 3" removes the first three messages
  // as they stood when the command started.
  const std::vector<long> ids = MessagesIn(phone, folder);
  for (long location = from; location <= to; ++location) {
    if (location > static_cast<long>(ids.size())) {
      // Saves before reporting the empty location, so messages already deleted earlier in the
      // range stay deleted.
      phone.Save();
      std::cout << "Empty entry.\n";
      return kEmptyStatus;
    }
    phone.EraseWith("sms." + std::to_string(ids[location - 1]) + ".");
  }
  phone.Save();
  return 0;
}

// Adds the messages the user chooses, one question each, as new messages.
int RestoreSms(const Args& a) {
  if (a.empty()) return Error("missing backup file name.");
  std::string text;
  if (!ReadFile(a[0], text)) return CannotOpen();
  std::vector<std::map<std::string, std::string>> messages;
  if (!FromSmsBackup(text, messages))
    return Error("\"" + a[0] + "\" is not an SMS backup file.", kFormatNotSupportedStatus);
  Phone phone;
  long restored = 0, index = 0;
  for (auto& fields : messages) {
    long folder = 0;
    // A folder field that is missing, not a number, or outside 1 to 4 sends the message to the
    // Inbox. The corrected value is also what gets stored.
    if (!Number(fields["folder"], folder) || folder < 1 || folder > kFolderCount) folder = 1;
    fields["folder"] = std::to_string(folder);
    char number[32];
    // The question numbers the messages with three digits from 1: the seventh message is shown as
    // "007".
    std::snprintf(number, sizeof number, "%03ld", ++index);
    const Answer answer = Ask(std::string("Restore ") + number + " sms to folder \"" + kFolders[folder - 1] + "\"?");
    if (answer == Answer::kEndOfInput) return kEndOfInputStatus;
    if (answer != Answer::kYes) continue;
    // Each restored message takes a fresh id from "sms.next", so it is added next to the existing
    // messages instead of replacing any.
    const long id = std::max(1L, phone.GetNumber("sms.next"));
    phone.Set("sms.next", std::to_string(id + 1));
    for (const auto& [field, value] : fields) phone.Set("sms." + std::to_string(id) + "." + field, value);
    ++restored;
  }
  phone.Save();
  std::cout << "Restored " << restored << " messages from \"" << a[0] << "\".\n";
  return 0;
}

// --- Phone data ---------------------------------------------------------------

int GetCalendar(const Args&) {
  Phone phone;
  for (const auto& [location, value] : Numbered(phone, "calendar.")) {
    // An entry holds "type|start|text", with the start time in seconds. A start that is not a
    // number reads as 0.
    const auto f = Split(value, '|');
    std::cout << Label("Location") << location << "\n"
              << Label("Note type") << Capitalised(At(f, 0)) << "\n"
              << Label("Text") << "\"" << At(f, 2) << "\"\n"
              << Label("Start") << FormatTime(std::atoll(At(f, 1).c_str()), "%a %b %d %H:%M:%S %Y") << "\n\n";
  }
  return 0;
}

// Locations that hold nothing are passed over, as the tool does.
int GetTodo(const Args& a) {
  Phone phone;
  return EachLocation(a, 0, 20, [&](long i) {
    // A to-do entry holds "priority|text". Empty locations print nothing, but the walk over the
    // range still goes on.
    const std::string value = phone.Get("todo." + std::to_string(i));
    if (value.empty()) return;
    const auto f = Split(value, '|');
    std::cout << Label("Location") << i << "\n"
              << Label("Note type") << "Memo (Miscellaneous)\n"
              << Label("Priority") << At(f, 0) << "\n"
              << Label("Text") << "\"" << At(f, 1) << "\"\n\n";
  });
}

bool CategoryType(const Args& a, int& code) {
  if (a.empty() || (a[0] != "TODO" && a[0] != "PHONEBOOK")) {
    code = Error("category type must be TODO or PHONEBOOK.");
    return false;
  }
  return true;
}

int GetCategory(const Args& a) {
  int code = 0;
  if (!CategoryType(a, code)) return code;
  Phone phone;
  return EachLocation(a, 1, 10, [&](long i) {
    const std::string name = phone.Get("category." + a[0] + "." + std::to_string(i));
    std::cout << Label("Location") << i << "\n"
              << Label("Name") << (name.empty() ? "(empty)" : "\"" + name + "\"") << "\n\n";
  });
}

int GetAllCategories(const Args& a) {
  int code = 0;
  if (!CategoryType(a, code)) return code;
  Phone phone;
  const auto all = Numbered(phone, "category." + a[0] + ".");
  for (const auto& [location, name] : all)
    std::cout << Label("Location") << location << "\n" << Label("Name") << "\"" << name << "\"\n\n";
  std::cout << all.size() << " categories\n";
  return 0;
}

int GetMemory(const Args& a) {
  // The number of locations each memory type has, which bounds the locations that may be asked
  // for. For example, ON allows locations 1 to 4.
  static const std::map<std::string, long> sizes = {{"DC", 10}, {"MC", 10},  {"RC", 10}, {"ON", 4},
                                                    {"VM", 1},  {"SM", 250}, {"ME", 500}};
  if (a.empty() || !sizes.count(a[0])) return Error("memory type must be DC, MC, RC, ON, VM, SM or ME.");
  Phone phone;
  long empty = 0, filled = 0;
  const int code = EachLocation(a, 1, sizes.at(a[0]), [&](long i) {
    const std::string value = phone.Get("memory." + a[0] + "." + std::to_string(i));
    std::cout << "Memory " << a[0] << ", Location " << i << "\n";
    if (value.empty()) {
      std::cout << "Empty entry\n\n";
      ++empty;
      return;
    }
    ++filled;
    const auto f = Split(value, '|');
    // An entry holds "name|number|category". The number is printed before the name, and each line
    // is printed only when its field is present.
    if (f.size() > 1 && !At(f, 1).empty()) std::cout << Label("General number") << "\"" << At(f, 1) << "\"\n";
    if (!At(f, 0).empty()) std::cout << Label("Name") << "\"" << At(f, 0) << "\"\n";
    // A category of "0" means no category, so no line is printed for it.
    if (f.size() > 2 && At(f, 2) != "0") std::cout << Label("Category") << At(f, 2) << "\n";
    std::cout << "\n";
  });
  // The totals are printed only when the walk over the locations succeeded.
  if (code == 0) std::cout << empty << " entries empty, " << filled << " entries filled\n";
  return code;
}

// An empty location ends the listing with the tool's words and status.
int GetWapBookmark(const Args& a) {
  long from = 0, to = 0;
  int code = 0;
  if (!Range(a, 0, 10, from, to, code)) return code;
  Phone phone;
  for (long i = from; i <= to; ++i) {
    const auto f = Split(phone.Get("wapbookmark." + std::to_string(i)), '|');
    // Unlike the other listings, the first location with no fields stops the whole range.
    if (f.empty()) {
      std::cout << "Empty entry.\n";
      return 122;
    }
    std::cout << Label("Name") << "\"" << At(f, 0) << "\"\n" << Label("Address") << "\"" << At(f, 1) << "\"\n";
  }
  return 0;
}

int GetWapSettings(const Args& a) {
  Phone phone;
  return EachLocation(a, 0, 10, [&](long i) {
    const auto f = Split(phone.Get("wapsettings." + std::to_string(i)), '|');
    // An entry with fewer than four fields counts as empty, and the next location is still shown.
    if (f.size() < 4) {
      std::cout << "Empty entry.\n";
      return;
    }
    std::cout << Label("Title") << "\"" << At(f, 0) << "\"\n"
              << Label("Homepage") << "\"" << At(f, 1) << "\"\n"
              << Label("Access point") << "\"" << At(f, 2) << "\"\n"
              << Label("Bearer") << At(f, 3) << "\n\n";
  });
}

}  // namespace

void AddDataCommands(Commands& c) {
  // Registers each handler under its command-line option. Assigning a name already in c replaces
  // the handler it held.
  c["--getsmsfolders"] = GetSmsFolders;
  c["--getsms"] = GetSms;
  c["--getallsms"] = GetAllSms;
  c["--geteachsms"] = GetEachSms;
  c["--sendsms"] = SendSms;
  c["--savesms"] = SaveSms;
  c["--backupsms"] = BackupSms;
  c["--deletesms"] = DeleteSms;
  c["--addnew"] = AddNew;
  c["--convertbackup"] = ConvertBackup;
  c["--backup"] = Backup;
  c["--restore"] = Restore;
  c["--restoresms"] = RestoreSms;
  c["--getallcalendar"] = GetCalendar;
  c["--gettodo"] = GetTodo;
  c["--getcategory"] = GetCategory;
  c["--getallcategory"] = GetAllCategories;
  c["--getmemory"] = GetMemory;
  c["--getwapbookmark"] = GetWapBookmark;
  c["--getwapsettings"] = GetWapSettings;
}

}  // namespace sim
