#include "phonedata/backup.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "phonedata/ini.h"
#include "phonedata/text.h"
#include "runner/translated.h"

namespace quorvel::phonedata {

namespace {

// The error for a fault at `line`: `format` is the whole sentence, its
// first "%s" the line's number and a second one `value`.
[[noreturn]] void Fail(std::size_t line, const wxString& format, std::string_view value = {}) {
  throw FormatError(TranslatedBytes(format, {std::to_string(line), value}), line);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A whole number of at most 9 digits; 0 for anything else.
int NumberOf(std::string_view text) {
  if (text.empty() || text.size() > 9) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

struct Entry {
  std::string_view name, value;
  std::size_t line;
};

class Section {
 public:
  Section(std::string_view name, std::size_t line) : name_(name), line_(line) {}
  void Add(const IniLine& l) { entries_.push_back({l.name, l.value, l.number}); }
  std::string_view Name() const { return name_; }
  const std::vector<Entry>& Entries() const { return entries_; }

  const Entry* Find(std::string_view key) const {
    for (const Entry& e : entries_)
      if (e.name == key) return &e;
    return nullptr;
  }
  std::string_view Value(std::string_view key) const {
    const Entry* e = Find(key);
    return e ? e->value : std::string_view();
  }
  // A text: from its hexadecimal UTF-16 twin where the 8-bit form has one,
  // else the quoted value.
  std::string Text(const std::string& key) const {
    if (const Entry* hex = Find(key + "Unicode")) {
      std::string text;
      if (!DecodeHexUtf16(hex->value, text)) {
        // TRANSLATORS: %s is the number of a line in the file.
        Fail(hex->line, Translated("This is not a backup of gammu: line %s holds a text that is not UTF-16 in "
                                   "hexadecimal digits."));
      }
      return text;
    }
    const Entry* e = Find(key);
    return e ? AsUtf8(Unquote(e->value)) : std::string();
  }
  // Every time in this backup is the phone's own clock (the tool's "Z"
  // there does not make it UTC).
  Moment Time(std::string_view key) const {
    Moment m;
    if (const Entry* e = Find(key))
      if (!m.Parse(e->value, true)) {
        // TRANSLATORS: the number of a line in the file, then what the line holds.
        Fail(e->line, Translated("This is not a backup of gammu: line %s holds \"%s\", which is no date and time."),
             AsUtf8(e->value));
      }
    return m;
  }

 private:
  std::string_view name_;
  std::size_t line_;
  std::vector<Entry> entries_;
};

// "Entry03TextUnicode" -> 3 and "TextUnicode"; false for another name.
bool SplitEntryName(std::string_view name, int& index, std::string_view& rest) {
  if (!StartsWith(name, "Entry") || name.size() < 7) return false;
  std::size_t digits = 5;
  while (digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 5) return false;
  index = NumberOf(name.substr(5, digits - 5));
  rest = name.substr(digits);
  return true;
}

Contact ReadContact(const Section& s, ContactMemory memory) {
  Contact c;
  c.memory = memory;
  c.location = NumberOf(s.Value("Location"));
  // Entry indexes in the order they first appear; the tool writes them in order.
  std::vector<int> order;
  std::map<int, std::string_view> types, places;
  for (const Entry& e : s.Entries()) {
    int index = 0;
    std::string_view rest;
    if (!SplitEntryName(e.name, index, rest)) continue;
    if (std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
    if (rest == "Type") types[index] = e.value;
    if (rest == "Location") places[index] = e.value;
  }
  for (int index : order) {
    const auto type = types.find(index);
    if (type == types.end()) continue;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "Entry%02d", index);
    const std::string base = prefix;
    const std::string_view kind = type->second;
    const std::string text = s.Text(base + "Text");
    if (StartsWith(kind, "Number")) {
      const auto place = places.find(index);
      c.numbers.push_back({std::string(kind), place == places.end() ? std::string() : AsUtf8(place->second), text});
    } else if (kind == "FormalName") {
      c.formalName = text;
    } else if (kind == "Name") {
      c.name = text;
    } else if (kind == "FirstName") {
      c.firstName = text;
    } else if (kind == "LastName") {
      c.lastName = text;
    } else if (kind == "NickName") {
      c.nickName = text;
    } else if (kind == "Company") {
      c.company = text;
    } else if (StartsWith(kind, "Email")) {
      c.emails.push_back(text);
    } else if (kind == "Note") {
      c.note = text;
    } else if (kind == "URL") {
      c.url = text;
    } else if (!text.empty()) {
      c.others.emplace_back(AsUtf8(kind), text);
    }
  }
  return c;
}

CalendarEntry ReadCalendar(const Section& s) {
  CalendarEntry c;
  c.location = NumberOf(s.Value("Location"));
  c.kind = AsUtf8(s.Value("Type"));
  c.text = s.Text("Text");
  c.place = s.Text("EventLocation");
  c.phone = s.Text("Phone");
  c.start = s.Time("StartTime");
  c.end = s.Time("StopTime");
  c.alarm = s.Time("ToneAlarm");
  if (!c.alarm.known) {
    c.alarm = s.Time("SilentAlarm");
    c.silentAlarm = c.alarm.known;
  }
  for (const Entry& e : s.Entries()) c.repeats = c.repeats || StartsWith(e.name, "Repeat");
  return c;
}

TodoEntry ReadTodo(const Section& s) {
  TodoEntry t;
  t.location = NumberOf(s.Value("Location"));
  const std::string_view priority = s.Value("Priority");
  t.priority = priority == "High"     ? Priority::kHigh
               : priority == "Medium" ? Priority::kMedium
               : priority == "Low"    ? Priority::kLow
                                      : Priority::kNone;
  t.text = s.Text("Text");
  t.due = s.Time("DueTime");
  const std::string_view completed = s.Value("Completed");
  t.completed = completed == "yes" || completed == "Yes" || completed == "1";
  return t;
}

void ReadAbout(const Section& s, PhoneBackup& b) {
  b.phone = s.Text("Phone");
  b.creator = s.Text("Creator");
  b.imei = s.Text("IMEI");
  b.created = s.Time("DateTime");
}

// Takes one finished section into the backup; false for a section of a
// kind the tables do not show.
bool Take(const Section& s, PhoneBackup& b) {
  const std::string_view name = s.Name();
  if (name == "Backup") {
    ReadAbout(s, b);
  } else if (StartsWith(name, "PhonePBK")) {
    b.contacts.push_back(ReadContact(s, ContactMemory::kPhone));
  } else if (StartsWith(name, "SIMPBK")) {
    b.contacts.push_back(ReadContact(s, ContactMemory::kSim));
  } else if (StartsWith(name, "Calendar")) {
    b.calendar.push_back(ReadCalendar(s));
  } else if (StartsWith(name, "TODO")) {
    b.todos.push_back(ReadTodo(s));
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string ContactNumber::Label() const {
  // The tool's number types and their words in English; the tool writes a
  // number's place in the same words ("Work", "Home").
  static const std::pair<const char*, const char*> kLabels[] = {
      // TRANSLATORS: a kind of phone number: of a mobile phone.
      {"NumberMobile", wxTRANSLATE("Mobile")},
      // TRANSLATORS: a kind of phone number: at work.
      {"NumberWork", wxTRANSLATE("Work")},
      // TRANSLATORS: a kind of phone number: at home.
      {"NumberHome", wxTRANSLATE("Home")},
      // TRANSLATORS: a kind of phone number: of a fax machine.
      {"NumberFax", wxTRANSLATE("Fax")},
      // TRANSLATORS: a kind of phone number: of a pager.
      {"NumberPager", wxTRANSLATE("Pager")},
      // TRANSLATORS: a kind of phone number: none of mobile, work, home, fax, pager, video or messaging.
      {"NumberOther", wxTRANSLATE("Other")},
      // TRANSLATORS: a kind of phone number: for video calls.
      {"NumberVideo", wxTRANSLATE("Video")},
      // TRANSLATORS: a kind of phone number: for messages (SMS, MMS).
      {"NumberMessaging", wxTRANSLATE("Messaging")}};
  // A place in one of the words above shows in the user's language, any
  // other as the tool wrote it.
  const auto shown = [](const std::string& place) {
    for (const auto& [type, label] : kLabels)
      if (place == label) return Translated(label).utf8_string();
    return place;
  };
  if (kind == "NumberGeneral") {
    if (!place.empty()) return shown(place);
    // TRANSLATORS: a kind of phone number: a general one, not known as mobile, work, home, ...
    return TranslatedBytes("General");
  }
  for (const auto& [type, label] : kLabels)
    if (kind == type) return place.empty() || place == label ? shown(label) : shown(label) + " (" + shown(place) + ")";
  return kind.rfind("Number", 0) == 0 && kind.size() > 6 ? kind.substr(6) : kind;
}

std::string Contact::DisplayName() const {
  if (!formalName.empty()) return formalName;
  if (!name.empty()) return name;
  if (!firstName.empty() || !lastName.empty())
    return firstName.empty() ? lastName : lastName.empty() ? firstName : firstName + " " + lastName;
  return nickName.empty() ? company : nickName;
}

std::string MemoryName(ContactMemory memory) {
  // TRANSLATORS: the SIM card as the memory a contact is stored in.
  if (memory == ContactMemory::kSim) return TranslatedBytes("SIM");
  // TRANSLATORS: the phone memory a contact is stored in (the other is the SIM card).
  return TranslatedBytes("Phone");
}

std::string PriorityName(Priority priority) {
  switch (priority) {
    case Priority::kHigh:
      // TRANSLATORS: the priority of a to-do entry.
      return TranslatedBytes("High");
    case Priority::kMedium:
      // TRANSLATORS: the priority of a to-do entry.
      return TranslatedBytes("Medium");
    case Priority::kLow:
      // TRANSLATORS: the priority of a to-do entry.
      return TranslatedBytes("Low");
    case Priority::kNone:
      break;
  }
  return {};
}

PhoneBackup ReadBackup(std::string_view bytes) {
  if (bytes.empty()) throw FormatError(TranslatedBytes("This is not a backup of gammu: the file is empty."));
  PhoneBackup backup;
  std::string decoded;
  std::string_view text = bytes;
  const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  const bool little = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  if (big || little) {
    if (!DecodeUtf16(bytes.substr(2), little, decoded))
      throw FormatError(
          TranslatedBytes("This backup of gammu is cut off: its Unicode form ends in the middle of a character."));
    text = decoded;
    backup.unicode = true;
  }
  std::vector<Section> open;  // the section being read, at most one
  bool known = false;
  const auto finish = [&] {
    if (!open.empty()) known = Take(open.back(), backup) || known;
    open.clear();
  };
  IniReader reader(text);
  IniLine line;
  while (reader.Next(line)) {
    if (line.kind == IniLine::Kind::kOther) {
      // TRANSLATORS: %s is the number of a line in the file; "[section]" and "name = value" show the file's lines.
      Fail(line.number, Translated("This is not a backup of gammu: line %s is neither a [section] nor a "
                                   "\"name = value\" line."));
    }
    if (line.kind == IniLine::Kind::kSection) {
      if (StartsWith(line.name, "SMSBackup"))
        throw FormatError(
            TranslatedBytes("This is an SMS backup, not a backup of gammu's contacts, calendar and to-do list."),
            line.number);
      finish();
      open.emplace_back(line.name, line.number);
      continue;
    }
    if (open.empty()) {
      // TRANSLATORS: %s is the number of a line in the file.
      Fail(line.number, Translated("This is not a backup of gammu: line %s comes before the first [section]."));
    }
    open.back().Add(line);
  }
  finish();
  if (!known)
    throw FormatError(TranslatedBytes(
        "This is not a backup of gammu: it has neither a [Backup] section nor contacts, calendar or to-do entries."));
  return backup;
}

PhoneBackup ReadBackupFile(const std::string& path) {
  // TRANSLATORS: %s is a file's path.
  const auto unreadable = [&] { return FormatError(TranslatedBytes("The backup \"%s\" cannot be read.", {path})); };
  std::ifstream in(path, std::ios::binary);
  if (!in) throw unreadable();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw unreadable();
  return ReadBackup(bytes);
}

}  // namespace quorvel::phonedata
