#include "core/phonedata/interchange.h"

#include <libical/ical.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>

#include "core/connect/ini_line.h"
#include "core/phonedata/text.h"

namespace quorvel::phonedata {

namespace {

// A text from the phone as a content value takes it: control characters
// shown as their pictures (a NUL would end the text inside libical), and
// every line end one line feed, which the formats escape as "\n".
std::string CleanText(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  return VisibleControls(lines);
}

// FNV-1a over the parts of an entry that make it this entry.
std::uint64_t Hash(std::initializer_list<std::string> parts) {
  std::uint64_t h = 14695981039346656037ull;
  for (const std::string& part : parts) {
    for (unsigned char c : part) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0x1F) * 1099511628211ull;  // so "ab"+"c" differs from "a"+"bc"
  }
  return h;
}

// A UID of its own for each entry of one file: the same entry of the same
// phone gets the same one in every export; the phone's IMEI goes into it
// only as part of a hash.
class Uids {
 public:
  explicit Uids(std::string phone) : phone_(std::move(phone)) {}
  std::string Next(const char* kind, int location, const std::string& when, const std::string& text) {
    char base[64];
    std::snprintf(base, sizeof base, "%016" PRIx64 "-%s-%d", Hash({phone_, kind, std::to_string(location), when, text}),
                  kind, location);
    std::string uid = std::string(base) + "@quorvel";
    for (int again = 2; !given_.insert(uid).second; ++again)
      uid = std::string(base) + "-" + std::to_string(again) + "@quorvel";
    return uid;
  }

 private:
  std::string phone_;
  std::set<std::string> given_;
};

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The phone's clock time as iCalendar's floating time (no zone, no "Z"):
// the phone knows no zone, and a floating time shows as the same clock
// time wherever the file is opened. `date` gives a DATE value.
icaltimetype Floating(const Moment& m, bool date = false) {
  icaltimetype t = icaltime_null_time();
  int year, month, day, hour, minute, second;
  if (!m.Fields(year, month, day, hour, minute, second)) return t;
  t.year = year, t.month = month, t.day = day;
  if (date) {
    t.is_date = 1;
  } else {
    t.hour = hour, t.minute = minute, t.second = second;
  }
  return t;
}

// A moment as UTC: a phone-clock one read in the machine's zone, which is
// the best guess of the phone's (an absolute alarm must be in UTC).
icaltimetype Utc(const Moment& m) {
  std::time_t when = static_cast<std::time_t>(m.utcSeconds);
  if (m.phoneClock) {
    int year, month, day, hour, minute, second;
    m.Fields(year, month, day, hour, minute, second);
    std::tm local{};
    local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
    local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second;
    local.tm_isdst = -1;
    when = std::mktime(&local);
  }
  return icaltime_from_timet_with_zone(when, 0, icaltimezone_get_utc_timezone());
}

void Add(icalcomponent* c, icalproperty* p) { icalcomponent_add_property(c, p); }

void AddText(icalcomponent* c, icalproperty* (*make)(const char*), const std::string& text) {
  if (!text.empty()) Add(c, make(CleanText(text).c_str()));
}

// The calendar frame with its components' text, which libical escapes,
// folds and ends with CR LF.
std::string AsText(icalcomponent* calendar) {
  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

Component NewCalendar() {
  Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_prodid("-//Quorvel//Phone data//EN"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  return calendar;
}

// Whole-day entries: the phone keeps no mark of them, only a start at
// midnight and no end (an entry taken from a file's DATE value, a
// birthday). A call or an alarm is for its moment, even at midnight.
bool WholeDay(const CalendarEntry& e) {
  int year, month, day, hour, minute, second;
  if (e.end.known || !e.start.Fields(year, month, day, hour, minute, second)) return false;
  if (e.kind == "Call" || e.kind.find("Alarm") != std::string::npos) return false;
  return hour == 0 && minute == 0 && second == 0;
}

// A reminder before (or at) the start, or at its own moment when there is
// no start.
icalcomponent* Alarm(const CalendarEntry& e) {
  icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
  Add(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icaltriggertype trigger{};
  trigger.duration = icaldurationtype_null_duration();
  if (e.start.known) {
    const std::int64_t before = e.alarm.utcSeconds - e.start.utcSeconds;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(static_cast<int>(before));
    Add(alarm, icalproperty_new_trigger(trigger));
  } else {
    trigger.time = Utc(e.alarm);
    icalproperty* at = icalproperty_new_trigger(trigger);
    icalproperty_add_parameter(at, icalparameter_new_value(ICAL_VALUE_DATETIME));
    Add(alarm, at);
  }
  // A display alarm needs a description: the entry's text, or its kind.
  Add(alarm, icalproperty_new_description(CleanText(e.text.empty() ? e.kind : e.text).c_str()));
  return alarm;
}

// When the export was made, for every entry's DTSTAMP.
icaltimetype StampTime(const ExportStamp& stamp) {
  return icaltime_from_timet_with_zone(static_cast<std::time_t>(stamp.nowUtc), 0, icaltimezone_get_utc_timezone());
}

}  // namespace

std::string CalendarAsICalendar(const std::vector<CalendarEntry>& entries, const std::vector<std::size_t>& rows,
                                const ExportStamp& stamp) {
  Component calendar = NewCalendar();
  Uids uids(stamp.phone);
  const icaltimetype now = StampTime(stamp);
  for (std::size_t row : rows) {
    if (row >= entries.size()) continue;
    const CalendarEntry& e = entries[row];
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    Add(event, icalproperty_new_uid(uids.Next("calendar", e.location, e.start.ToolText(), e.text).c_str()));
    Add(event, icalproperty_new_dtstamp(now));
    const bool wholeDay = WholeDay(e);
    if (e.start.known) Add(event, icalproperty_new_dtstart(Floating(e.start, wholeDay)));
    if (e.end.known && (!e.start.known || e.start.utcSeconds <= e.end.utcSeconds))
      Add(event, icalproperty_new_dtend(Floating(e.end)));
    AddText(event, icalproperty_new_summary, e.text);
    AddText(event, icalproperty_new_location, e.place);
    // A call's number has no property of its own.
    AddText(event, icalproperty_new_description, e.phone);
    if (!e.kind.empty()) Add(event, icalproperty_new_categories(CleanText(connect::AsciiUpper(e.kind)).c_str()));
    if (e.repeats && e.kind == "Birthday" && e.start.known) {
      icalrecurrencetype yearly;
      icalrecurrencetype_clear(&yearly);
      yearly.freq = ICAL_YEARLY_RECURRENCE;
      Add(event, icalproperty_new_rrule(yearly));
    }
    if (e.alarm.known) icalcomponent_add_component(event, Alarm(e));
    icalcomponent_add_component(calendar.get(), event);
  }
  return AsText(calendar.get());
}

std::string TodosAsICalendar(const std::vector<TodoEntry>& entries, const std::vector<std::size_t>& rows,
                             const ExportStamp& stamp) {
  Component calendar = NewCalendar();
  Uids uids(stamp.phone);
  const icaltimetype now = StampTime(stamp);
  for (std::size_t row : rows) {
    if (row >= entries.size()) continue;
    const TodoEntry& e = entries[row];
    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    Add(todo, icalproperty_new_uid(uids.Next("todo", e.location, e.due.ToolText(), e.text).c_str()));
    Add(todo, icalproperty_new_dtstamp(now));
    AddText(todo, icalproperty_new_summary, e.text);
    if (e.due.known) Add(todo, icalproperty_new_due(Floating(e.due)));
    // RFC 5545's scale: 1 highest, 5 medium, 9 lowest.
    if (e.priority == Priority::kHigh) Add(todo, icalproperty_new_priority(1));
    if (e.priority == Priority::kMedium) Add(todo, icalproperty_new_priority(5));
    if (e.priority == Priority::kLow) Add(todo, icalproperty_new_priority(9));
    Add(todo, icalproperty_new_status(e.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (e.completed) Add(todo, icalproperty_new_percentcomplete(100));
    icalcomponent_add_component(calendar.get(), todo);
  }
  return AsText(calendar.get());
}

// --- vCard ------------------------------------------------------------------

namespace {

// A vCard 3.0 text value: backslash, comma, semicolon and line ends escaped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : CleanText(text)) {
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

void Property(std::string& out, const std::string& name, const std::string& value) {
  out += FoldContentLine(name + ":" + value);
}

// The tool's other text fields that vCard has a property for.
void Other(std::string& out, const std::string& kind, const std::string& text) {
  if (kind == "JobTitle") return Property(out, "TITLE", Escaped(text));
  if (kind == "Postal") return Property(out, "ADR", ";;" + Escaped(text) + ";;;;");
  if (kind == "Date" && text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos)
    return Property(out, "BDAY", text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
  // Any other keeps the tool's name for it, as a property of its own kind.
  std::string name = "X-GAMMU-";
  for (char c : kind)
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Property(out, name, Escaped(text));
}

}  // namespace

std::string VCardTelType(const ContactNumber& number) {
  const std::string& kind = number.kind;
  std::string type = kind == "NumberMobile"      ? "CELL"
                     : kind == "NumberFax"       ? "FAX"
                     : kind == "NumberPager"     ? "PAGER"
                     : kind == "NumberVideo"     ? "VIDEO"
                     : kind == "NumberMessaging" ? "MSG"
                     : kind == "NumberWork"      ? "WORK"
                     : kind == "NumberHome"      ? "HOME"
                                                 : "";
  // The place the tool gives a number ("Work", "Home") is a type too.
  const std::string place = number.place == "Work" ? "WORK" : number.place == "Home" ? "HOME" : "";
  if (!place.empty() && type != place) type = type.empty() ? place : place + "," + type;
  if (type.empty() || type == "WORK" || type == "HOME") type += type.empty() ? "VOICE" : ",VOICE";
  return type;
}

std::string ContactsAsVCard(const std::vector<Contact>& contacts, const std::vector<std::size_t>& rows) {
  std::string out;
  for (std::size_t row : rows) {
    if (row >= contacts.size()) continue;
    const Contact& c = contacts[row];
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    std::string shown = c.DisplayName();
    if (shown.empty() && !c.numbers.empty()) shown = c.numbers.front().number;
    Property(out, "FN", Escaped(shown));
    // N is required: family and given names, or the whole name as family.
    if (!c.firstName.empty() || !c.lastName.empty())
      Property(out, "N", Escaped(c.lastName) + ";" + Escaped(c.firstName) + ";;;");
    else
      Property(out, "N", Escaped(shown) + ";;;;");
    if (!c.nickName.empty()) Property(out, "NICKNAME", Escaped(c.nickName));
    if (!c.company.empty()) Property(out, "ORG", Escaped(c.company));
    for (const ContactNumber& n : c.numbers)
      if (!n.number.empty()) Property(out, "TEL;TYPE=" + VCardTelType(n), Escaped(n.number));
    for (const std::string& e : c.emails)
      if (!e.empty()) Property(out, "EMAIL;TYPE=INTERNET", Escaped(e));
    if (!c.url.empty()) Property(out, "URL", Escaped(c.url));
    for (const auto& [kind, text] : c.others) Other(out, kind, text);
    if (!c.note.empty()) Property(out, "NOTE", Escaped(c.note));
    out += "END:VCARD\r\n";
  }
  return out;
}

std::string FoldContentLine(const std::string& line) {
  constexpr std::size_t kOctets = 75;
  std::string out;
  std::size_t at = 0;
  bool first = true;
  while (at < line.size()) {
    const std::size_t room = first ? kOctets : kOctets - 1;
    std::size_t end = std::min(line.size(), at + room);
    // Back to the start of a character: never between a lead byte and its
    // continuation bytes.
    if (end < line.size())
      while (end > at + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    if (!first) out += ' ';
    out.append(line, at, end - at);
    out += "\r\n";
    at = end;
    first = false;
  }
  if (line.empty()) out += "\r\n";
  return out;
}

}  // namespace quorvel::phonedata
