#include "core/phonedata/backup.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/phonedata/ini.h"
#include "core/phonedata/text.h"
#include "core/engine/regular_file.h"
#include "core/engine/translated.h"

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
  std::string_view value;
  std::size_t line;
};

// What a section is read for: the kinds the tables show, and the rest.
enum class SectionKind { kAbout, kPhoneContact, kSimContact, kCalendar, kTodo, kOther };

SectionKind KindOf(std::string_view name) {
  if (name == "Backup") return SectionKind::kAbout;
  if (StartsWith(name, "PhonePBK")) return SectionKind::kPhoneContact;
  if (StartsWith(name, "SIMPBK")) return SectionKind::kSimContact;
  if (StartsWith(name, "Calendar")) return SectionKind::kCalendar;
  if (StartsWith(name, "TODO")) return SectionKind::kTodo;
  return SectionKind::kOther;
}

bool SplitEntryName(std::string_view name, int& index, std::string_view& rest);

// Whether a section of `kind` reads the entry `name`: only those are kept,
// so that a section's memory does not grow with lines nobody reads, and
// every lookup is one step whatever the section's length.
bool Wanted(SectionKind kind, std::string_view name) {
  const auto any = [name](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (name == n) return true;
    return false;
  };
  switch (kind) {
    case SectionKind::kAbout:
      return any({"Phone", "PhoneUnicode", "Creator", "CreatorUnicode", "IMEI", "IMEIUnicode", "DateTime"});
    case SectionKind::kPhoneContact:
    case SectionKind::kSimContact: {
      int index = 0;
      std::string_view rest;
      return name == "Location" || (SplitEntryName(name, index, rest) &&
                                    (rest == "Type" || rest == "Location" || rest == "Text" || rest == "TextUnicode"));
    }
    case SectionKind::kCalendar:
      return any({"Location", "Type", "Text", "TextUnicode", "EventLocation", "EventLocationUnicode", "Phone",
                  "PhoneUnicode", "StartTime", "StopTime", "ToneAlarm", "SilentAlarm"});
    case SectionKind::kTodo:
      return any({"Location", "Priority", "Text", "TextUnicode", "DueTime", "Completed"});
    case SectionKind::kOther:
      break;
  }
  return false;
}

class Section {
 public:
  Section(std::string_view name, std::size_t line) : name_(name), kind_(KindOf(name)), line_(line) {}
  void Add(const IniLine& l) {
    if (kind_ == SectionKind::kCalendar && StartsWith(l.name, "Repeat")) repeats_ = true;
    if (!Wanted(kind_, l.name)) return;
    // The first of a repeated name counts, as the tool reads it.
    entries_.emplace(l.name, Entry{l.value, l.number});
    if (kind_ == SectionKind::kPhoneContact || kind_ == SectionKind::kSimContact) {
      int index = 0;
      std::string_view rest;
      if (SplitEntryName(l.name, index, rest)) {
        if (seen_.insert(index).second) order_.push_back(index);
        // A repeated type or place: the last one counts.
        if (rest == "Type") types_[index] = l.value;
        if (rest == "Location") places_[index] = l.value;
      }
    }
  }
  std::string_view Name() const { return name_; }
  SectionKind Kind() const { return kind_; }
  bool Empty() const { return entries_.empty(); }
  bool Repeats() const { return repeats_; }
  // Entry indexes of a contact in the order they first appear; the tool writes them in order.
  const std::vector<int>& Order() const { return order_; }
  // A contact entry's type and place by its index; empty when none.
  std::optional<std::string_view> TypeOf(int index) const { return Lookup(types_, index); }
  std::optional<std::string_view> PlaceOf(int index) const { return Lookup(places_, index); }

  const Entry* Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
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
  SectionKind kind_;
  std::size_t line_;
  std::unordered_map<std::string_view, Entry> entries_;
  std::unordered_set<int> seen_;
  std::vector<int> order_;
  std::unordered_map<int, std::string_view> types_, places_;
  bool repeats_ = false;

  static std::optional<std::string_view> Lookup(const std::unordered_map<int, std::string_view>& map, int index) {
    const auto found = map.find(index);
    return found == map.end() ? std::nullopt : std::optional<std::string_view>(found->second);
  }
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
  for (int index : s.Order()) {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "Entry%02d", index);
    const std::string base = prefix;
    const std::optional<std::string_view> type = s.TypeOf(index);
    if (!type) continue;
    const std::string_view kind = *type;
    const std::string text = s.Text(base + "Text");
    if (StartsWith(kind, "Number")) {
      const std::optional<std::string_view> place = s.PlaceOf(index);
      c.numbers.push_back({std::string(kind), place ? AsUtf8(*place) : std::string(), text});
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
  c.repeats = s.Repeats();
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

bool Holds(const Contact& c) {
  return !c.DisplayName().empty() || !c.numbers.empty() || !c.emails.empty() || !c.note.empty() || !c.url.empty() ||
         !c.others.empty();
}
bool Holds(const CalendarEntry& c) {
  return !c.kind.empty() || !c.text.empty() || !c.place.empty() || !c.phone.empty() || c.start.known || c.end.known ||
         c.alarm.known;
}
bool Holds(const TodoEntry& t) { return !t.text.empty() || t.due.known || t.priority != Priority::kNone; }

// Takes one finished section into the backup; false for a section of a
// kind the tables do not show. An entry that holds nothing to show (the
// tool writes none such) is passed over: a row of empty cells tells nobody
// anything, and a file of empty sections would otherwise take memory many
// times its size.
bool Take(const Section& s, PhoneBackup& b) {
  const auto add = [](auto&& entry, auto& list) {
    if (Holds(entry)) list.push_back(std::move(entry));
  };
  switch (s.Kind()) {
    case SectionKind::kAbout:
      ReadAbout(s, b);
      break;
    case SectionKind::kPhoneContact:
      if (!s.Empty()) add(ReadContact(s, ContactMemory::kPhone), b.contacts);
      break;
    case SectionKind::kSimContact:
      if (!s.Empty()) add(ReadContact(s, ContactMemory::kSim), b.contacts);
      break;
    case SectionKind::kCalendar:
      if (!s.Empty()) add(ReadCalendar(s), b.calendar);
      break;
    case SectionKind::kTodo:
      if (!s.Empty()) add(ReadTodo(s), b.todos);
      break;
    case SectionKind::kOther:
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

PhoneBackup ReadBackup(std::string_view bytes, const std::atomic<bool>* stop) {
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
  // Room for every entry the file's sections can give, reserved once: a list
  // that grows by doubling holds up to three times its entries' memory
  // while it moves them.
  std::size_t contacts = 0, calendar = 0, todos = 0;
  ForEachLine(text, [&](std::string_view whole) {
    const std::string_view l = TrimBlanks(whole);
    if (l.size() < 2 || l.front() != '[') return;
    const SectionKind kind = KindOf(l.substr(1));
    contacts += kind == SectionKind::kPhoneContact || kind == SectionKind::kSimContact;
    calendar += kind == SectionKind::kCalendar;
    todos += kind == SectionKind::kTodo;
  });
  backup.contacts.reserve(contacts);
  backup.calendar.reserve(calendar);
  backup.todos.reserve(todos);
  std::optional<Section> open;  // the section being read
  bool known = false;
  const auto finish = [&] {
    if (open) known = Take(*open, backup) || known;
    open.reset();
  };
  IniReader reader(text);
  IniLine line;
  for (std::size_t lines = 0; reader.Next(line); ++lines) {
    if (stop && lines % kStopEvery == 0 && stop->load()) throw ReadStopped();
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
      open.emplace(line.name, line.number);
      continue;
    }
    if (!open) {
      // TRANSLATORS: %s is the number of a line in the file.
      Fail(line.number, Translated("This is not a backup of gammu: line %s comes before the first [section]."));
    }
    open->Add(line);
  }
  finish();
  if (!known)
    throw FormatError(TranslatedBytes(
        "This is not a backup of gammu: it has neither a [Backup] section nor contacts, calendar or to-do entries."));
  return backup;
}

PhoneBackup ReadBackupFile(const std::string& path, const std::atomic<bool>* stop) {
  std::string bytes;
  const std::string why = ReadPickedFile(path, kBackupFileLimit, bytes, stop);
  if (stop && stop->load()) throw ReadStopped();
  if (!why.empty()) throw FormatError(why);
  return ReadBackup(bytes, stop);
}

}  // namespace quorvel::phonedata
