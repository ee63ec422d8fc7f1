/*
 * Turns the phone's messages, calls, contacts, calendar and to-dos into files a smartphone can
 * import, and writes them into one folder. Messages and calls become XML built by hand:
 * AppendAttribute passes each value through AppXmlText, which reads the UTF-8 text with NextCode
 * so that each character, not each byte, picks its escape. Contacts, calendar and to-dos go
 * through the phonedata exporters with every row selected. ExportForSmartphone collects each
 * non-empty part under its file name, adds a README naming them, and writes them in that order.
 */
#include "core/phone/smartphone_export.h"

#include <ctime>
#include <fstream>
#include <numeric>

#include "core/engine/translated.h"

namespace quorvel::phone {

namespace {

// The next character of `s` from `i` (moving `i` past it); a byte that
// starts no valid UTF-8 sequence is taken as that byte's Latin-1 letter.
char32_t NextCode(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // Lead bytes F0–F4 take three continuation bytes, E0–EF two and C2–DF one; any other byte,
  // including a lone continuation byte, is read as a single byte.
  const int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  // A sequence that would run past the end of the string also falls back to the lead byte alone.
  if (more == 0 || i + more >= s.size()) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload bits: for "é" (C3 A9), more is 1, C3 & 1F gives 3, and
  // 3 << 6 | 29 gives E9.
  char32_t code = b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    // On a broken sequence only the lead byte is consumed, so the byte after it is read again as
    // the start of the next character.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  i += more + 1;
  return code;
}

// The leading blank lets calls follow one another directly after the element's name.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += AppXmlText(value);
  out += '"';
}

std::string Millis(std::int64_t seconds) { return std::to_string(seconds * 1000); }

// A phone-clock moment as the seconds of the same clock time here.
std::int64_t LocalSeconds(const phonedata::Moment& moment) {
  int year, month, day, hour, minute, second;
  // A moment whose fields cannot be read gives 0, which becomes a date of "0".
  if (!moment.Fields(year, month, day, hour, minute, second)) return 0;
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A value of -1 lets mktime work out whether daylight saving was in force at that local time, so
  // summer and winter clock times both convert.
  fields.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&fields));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // Closing flushes the stream; a failed write or flush leaves it in a failed state, which the
  // conversion to bool reports.
  return static_cast<bool>(out);
}

const char* kXmlStart = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n";

}  // namespace

std::string AppXmlText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // The start offset lets a character that needs no escape be copied byte for byte below.
    const std::size_t at = i;
    const char32_t c = NextCode(utf8, i);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      case '\n':
        out += "&#10;";
        continue;
      case '\r':
        out += "&#13;";
        continue;
      case '\t':
        out += "&#9;";
        continue;
      default:
        break;
    }
    // Tab, line feed and carriage return were handled above, so only the other control characters
    // and the two noncharacters are dropped here.
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) continue;
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      out += "&#" + std::to_string(0xD800 + (v >> 10)) + ";&#" + std::to_string(0xDC00 + (v & 0x3FF)) + ";";
    } else if (i - at == 1 && static_cast<unsigned char>(utf8[at]) >= 0x80) {
      // A stray byte: its letter, written so that the file stays UTF-8.
      out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    } else {
      out.append(utf8, at, i - at);
    }
  }
  return out;
}

std::string MessagesAsAppXml(const std::vector<phonedata::Message>& messages) {
  std::string out = kXmlStart;
  out += "<smses count=\"" + std::to_string(messages.size()) + "\">\n";
  for (const phonedata::Message& message : messages) {
    using phonedata::MessageState;
    const bool sent = message.state == MessageState::kSent;
    const bool draft = message.state == MessageState::kUnsent;
    const std::string type = sent ? "2" : draft ? "3" : "1";
    // Message dates use their UTC seconds, while call dates go through LocalSeconds.
    const std::string date = message.date.known ? Millis(message.date.utcSeconds) : "0";
    out += "  <sms protocol=\"0\"";
    AppendAttribute(out, "address", message.number);
    AppendAttribute(out, "date", date);
    AppendAttribute(out, "type", type);
    AppendAttribute(out, "subject", "null");
    AppendAttribute(out, "body", message.text);
    AppendAttribute(out, "toa", "null");
    AppendAttribute(out, "sc_toa", "null");
    AppendAttribute(out, "service_center", "null");
    // Only an unread message is marked 0; sent messages and drafts count as read.
    AppendAttribute(out, "read", message.state == MessageState::kUnread ? "0" : "1");
    AppendAttribute(out, "status", "-1");
    AppendAttribute(out, "locked", "0");
    AppendAttribute(out, "date_sent", "0");
    AppendAttribute(out, "readable_date", message.date.Display());
    AppendAttribute(out, "contact_name", message.name.empty() ? "(Unknown)" : message.name);
    out += " />\n";
  }
  out += "</smses>\n";
  return out;
}

std::string CallsAsAppXml(const std::vector<Call>& calls) {
  std::string out = kXmlStart;
  out += "<calls count=\"" + std::to_string(calls.size()) + "\">\n";
  for (const Call& call : calls) {
    // Any kind other than received or dialled is written as 3.
    const char* type = call.kind == CallKind::kReceived ? "1" : call.kind == CallKind::kDialled ? "2" : "3";
    out += "  <call";
    AppendAttribute(out, "number", call.number);
    AppendAttribute(out, "duration", std::to_string(call.seconds.value_or(0)));
    AppendAttribute(out, "date", call.date.known ? Millis(LocalSeconds(call.date)) : "0");
    AppendAttribute(out, "type", type);
    AppendAttribute(out, "presentation", "1");
    AppendAttribute(out, "readable_date", call.date.Display());
    AppendAttribute(out, "contact_name", call.name.empty() ? "(Unknown)" : call.name);
    out += " />\n";
  }
  out += "</calls>\n";
  return out;
}

SmartphoneFiles ExportForSmartphone(const std::string& folder, const std::vector<phonedata::Message>& messages,
                                    const std::vector<Call>& calls, const phonedata::PhoneBackup& data,
                                    const phonedata::ExportStamp& stamp) {
  SmartphoneFiles files;
  // If localtime_r fails, "0" stays and the names become "sms-0.xml" and "calls-0.xml". The
  // 14-digit stamp fits easily in 32 bytes.
  char when[32] = "0";
  const std::time_t now = static_cast<std::time_t>(stamp.nowUtc);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y%m%d%H%M%S", &local);
  // Indices 0 to n-1, so the exporters take every row.
  const auto all = [](std::size_t n) {
    std::vector<std::size_t> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
  };
  std::vector<std::pair<std::string, std::string>> contents;
  const std::string smsName = std::string("sms-") + when + ".xml";
  const std::string callsName = std::string("calls-") + when + ".xml";
  // The order of the entries here is both the order of the README lines and the order of writing.
  if (!messages.empty()) contents.emplace_back(smsName, MessagesAsAppXml(messages));
  if (!calls.empty()) contents.emplace_back(callsName, CallsAsAppXml(calls));
  if (!data.contacts.empty())
    contents.emplace_back("contacts.vcf", phonedata::ContactsAsVCard(data.contacts, all(data.contacts.size())));
  if (!data.calendar.empty())
    contents.emplace_back("calendar.ics",
                          phonedata::CalendarAsICalendar(data.calendar, all(data.calendar.size()), stamp));
  if (!data.todos.empty())
    contents.emplace_back("todo.ics", phonedata::TodosAsICalendar(data.todos, all(data.todos.size()), stamp));

  std::string note =
      // TRANSLATORS: the first line of the note written beside the files for a smartphone.
      Translated("Files for a smartphone, and the app that takes each:").utf8_string() + "\n\n";
  for (const auto& [name, bytes] : contents) {
    std::string which;
    if (name == smsName || name == callsName)
      // TRANSLATORS: in the note beside the files for a smartphone. Keep the app's name as it is.
      which = Translated("the Android app \"SMS Backup & Restore\": Restore, then pick this file").utf8_string();
    else if (name == "contacts.vcf")
      // TRANSLATORS: in the note beside the files for a smartphone.
      which = Translated("the phone's Contacts app: Import, from a .vcf file").utf8_string();
    else
      // TRANSLATORS: in the note beside the files for a smartphone.
      which = Translated("a calendar app that imports iCalendar (.ics) files").utf8_string();
    note += "- " + name + ": " + which + "\n";
  }
  // The README is always written, even when every part was empty and it holds only its heading.
  contents.emplace_back("README.txt", note);
  for (const auto& [name, bytes] : contents) {
    // Writing stops at the first failure. `error` holds that file's full path. `written` lists the
    // names already written, and those files stay in the folder.
    if (!WriteFile(folder + "/" + name, bytes)) {
      files.error = folder + "/" + name;
      return files;
    }
    files.written.push_back(name);
  }
  return files;
}

}  // namespace quorvel::phone
