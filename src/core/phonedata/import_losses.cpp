#include "core/phonedata/import_losses.h"

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/connect/ini_line.h"
#include "core/phonedata/ini.h"
#include "core/phonedata/text.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

// Logical lines: a line that starts with a blank or tab continues the one
// before (RFC 6350 folding); line ends of any kind.
std::vector<std::string> Unfolded(std::string_view bytes) {
  std::vector<std::string> lines;
  ForEachLine(bytes, [&](std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
      lines.back() += line.substr(1);
    else
      lines.emplace_back(line);
  });
  return lines;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

}  // namespace

std::vector<std::string> VCardLosses(std::string_view bytes) {
  // What the tool puts on the phone when it stands alone, without a group.
  static const std::set<std::string> kTaken = {"BEGIN", "END",   "VERSION", "FN",   "N",    "NICKNAME", "TITLE",
                                               "TEL",   "EMAIL", "ORG",     "NOTE", "BDAY", "URL",      "ADR"};
  std::vector<std::string> out;
  std::string name;
  std::vector<std::string> lost;
  std::set<std::string> others;
  int depth = 0;
  for (const std::string& line : Unfolded(bytes)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string head = line.substr(0, colon), value = line.substr(colon + 1);
    const std::string property = connect::AsciiUpper(std::string(head.substr(0, head.find(';'))));
    if (property == "BEGIN" && connect::AsciiUpper(std::string(value)) == "VCARD") {
      if (depth++ == 0) name.clear(), lost.clear(), others.clear();
      continue;
    }
    if (depth == 0) continue;
    if (property == "END" && connect::AsciiUpper(std::string(value)) == "VCARD") {
      if (--depth > 0) continue;
      for (const std::string& other : others) lost.push_back(other);
      // TRANSLATORS: in the list of what an import leaves behind: a contact without a name.
      if (!lost.empty())
        out.push_back((name.empty() ? TranslatedBytes("a contact without a name") : name) + ": " + Joined(lost));
      continue;
    }
    if (property == "FN") name = AsUtf8(value);
    const std::size_t dot = property.find('.');
    const std::string bare = dot == std::string::npos ? property : property.substr(dot + 1);
    if (dot == std::string::npos && kTaken.count(property)) continue;
    if (property.rfind("X-GAMMU-", 0) == 0) continue;
    if (bare == "PHOTO") {
      // TRANSLATORS: in the list of what an import leaves behind: a contact's picture.
      lost.push_back(TranslatedBytes("the photo (PHOTO)"));
    } else if (bare == "TEL") {
      // TRANSLATORS: in the list of what an import leaves behind: a phone number, then the vCard's name for it.
      lost.push_back(TranslatedBytes("the number %s (%s)", {AsUtf8(value), head.substr(0, head.find(';'))}));
    } else if (bare == "EMAIL" || bare == "URL" || bare == "ADR") {
      // TRANSLATORS: in the list of what an import leaves behind: an address or link, then the vCard's name for it.
      lost.push_back(TranslatedBytes("%s (%s)", {AsUtf8(value), head.substr(0, head.find(';'))}));
    } else if (bare != "X-ABLABEL") {
      // A label only names a grouped value that goes anyway.
      others.insert(property.substr(0, 40));
    }
  }
  return out;
}

std::vector<std::string> ICalendarLosses(std::string_view bytes) {
  std::vector<std::string> out;
  const std::string text(bytes);
  std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root(icalparser_parse_string(text.c_str()),
                                                                icalcomponent_free);
  if (!root) return out;
  const auto visit = [&](icalcomponent* entry) {
    const icalcomponent_kind kind = icalcomponent_isa(entry);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT) return;
    std::vector<std::string> lost;
    const auto has = [&](icalproperty_kind property) {
      return icalcomponent_get_first_property(entry, property) != nullptr;
    };
    if (has(ICAL_RRULE_PROPERTY) || has(ICAL_RDATE_PROPERTY) || has(ICAL_EXDATE_PROPERTY))
      // TRANSLATORS: in the list of what an import leaves behind: that an event repeats.
      lost.push_back(TranslatedBytes("the repetition (RRULE)"));
    if (const int alarms = icalcomponent_count_components(entry, ICAL_VALARM_COMPONENT); alarms > 0)
      // TRANSLATORS: in the list of what an import leaves behind: an event's reminders.
      lost.push_back(TranslatedBytes(alarms == 1 ? "the alarm (VALARM)" : "the alarms (VALARM)"));
    if (has(ICAL_ATTENDEE_PROPERTY) || has(ICAL_ORGANIZER_PROPERTY))
      // TRANSLATORS: in the list of what an import leaves behind: who takes part in an event.
      lost.push_back(TranslatedBytes("the attendees (ATTENDEE)"));
    if (has(ICAL_URL_PROPERTY))
      // TRANSLATORS: in the list of what an import leaves behind: an event's web address.
      lost.push_back(TranslatedBytes("the web address (URL)"));
    if (lost.empty()) return;
    const char* summary = icalcomponent_get_summary(entry);
    // TRANSLATORS: in the list of what an import leaves behind: an entry without a summary.
    out.push_back((summary && *summary ? std::string(summary) : TranslatedBytes("an entry without a summary")) + ": " +
                  Joined(lost));
  };
  if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
      visit(c);
  } else {
    visit(root.get());
  }
  return out;
}

}  // namespace quorvel::phonedata
