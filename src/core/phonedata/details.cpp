#include "core/phonedata/details.h"

#include <cstring>

#include <wx/translation.h>

#include "core/phonedata/tables.h"
#include "core/phonedata/text.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

// One "label: value" line; `label` is in the user's language already.
void Line(std::string& out, const std::string& label, const std::string& value) {
  // TRANSLATORS: a label and its value, e.g. "Mobile: +420 777 000 111" or "First name: Jan".
  if (!value.empty()) out += TranslatedBytes("%s: %s", {label, value}) + "\n";
}

void Line(std::string& out, const std::string& label, const Moment& moment) {
  if (moment.known) Line(out, label, moment.Display());
}

// The tool's names of the contact fields without a place of their own, and
// the words people read for them.
struct FieldWord {
  const char* tool;
  const char* word;
};
const FieldWord kFieldWords[] = {
    // TRANSLATORS: a field of a contact: the person's job.
    {"JobTitle", wxTRANSLATE("Job title")},
    // TRANSLATORS: a field of a contact: a date stored with it, usually the birthday.
    {"Date", wxTRANSLATE("Date")},
    // TRANSLATORS: a field of a contact: the postal address.
    {"Postal", wxTRANSLATE("Address")},
    {"Address", wxTRANSLATE("Address")},
    // TRANSLATORS: a field of a contact: the street of its address.
    {"Street", wxTRANSLATE("Street")},
    // TRANSLATORS: a field of a contact: the town of its address.
    {"City", wxTRANSLATE("City")},
    // TRANSLATORS: a field of a contact: the region or state of its address.
    {"State", wxTRANSLATE("Region")},
    // TRANSLATORS: a field of a contact: the postal code of its address.
    {"Zip", wxTRANSLATE("Postal code")},
    // TRANSLATORS: a field of a contact: the country of its address.
    {"Country", wxTRANSLATE("Country")},
    // TRANSLATORS: a field of a contact: the category (group) it belongs to on the phone.
    {"Category", wxTRANSLATE("Category")},
    // TRANSLATORS: a field of a contact: the caller group the phone puts it in.
    {"CallerGroup", wxTRANSLATE("Caller group")},
    // TRANSLATORS: a field of a contact: whether it is private.
    {"Private", wxTRANSLATE("Private")},
    // TRANSLATORS: a field of a contact: the number of its own ringtone on the phone.
    {"RingtoneID", wxTRANSLATE("Ringtone")},
    // TRANSLATORS: a field of a contact: the number of its picture on the phone.
    {"PictureID", wxTRANSLATE("Picture")},
    // TRANSLATORS: a field of a contact: a user name or ID stored with it.
    {"UserID", wxTRANSLATE("User ID")},
    // TRANSLATORS: a field of a contact: its instant messaging address.
    {"PushToTalkID", wxTRANSLATE("Push-to-talk ID")},
};

// A field's word in the user's language; a field the program does not
// know keeps the tool's name with its words apart ("SomeField" is "Some
// Field").
std::string FieldLabel(const std::string& tool) {
  for (const FieldWord& f : kFieldWords)
    if (tool == f.tool) return Translated(f.word).utf8_string();
  std::string out;
  for (std::size_t i = 0; i < tool.size(); ++i) {
    const char c = tool[i];
    if (i > 0 && c >= 'A' && c <= 'Z' && tool[i - 1] >= 'a' && tool[i - 1] <= 'z') out += ' ';
    out += c;
  }
  return out;
}

// A value the tool wrote as a date ("19850412", "19850412T000000"), as the
// user's language writes a date; anything else as it is.
std::string FieldValue(const std::string& text) {
  std::int64_t seconds = 0;
  std::string time = text;
  if (time.size() == 8) time += "T000000";
  if (!ParseToolTime(time, seconds)) return text;
  const std::string date = LongDate(seconds, SortLocale());
  return date.empty() ? text : date;
}

}  // namespace

std::string ContactText(const Contact& c) {
  std::string out;
  Line(out, TranslatedBytes("Name"), c.DisplayName());
  // TRANSLATORS: where a contact is stored: "Phone" or "SIM".
  Line(out, TranslatedBytes("Memory"), MemoryName(c.memory));
  // TRANSLATORS: the number of a contact's place in the phone's or the SIM's memory.
  Line(out, TranslatedBytes("Location"), std::to_string(c.location));
  // TRANSLATORS: a contact's name as the phone stores it for the whole of it ("Dr. Jan Novák").
  if (c.DisplayName() != c.formalName) Line(out, TranslatedBytes("Formal name"), c.formalName);
  // TRANSLATORS: the phone's own field "name" of a contact, shown when another name stands above it.
  if (c.DisplayName() != c.name) Line(out, TranslatedBytes("Name field"), c.name);
  Line(out, TranslatedBytes("First name"), c.firstName);
  Line(out, TranslatedBytes("Last name"), c.lastName);
  Line(out, TranslatedBytes("Nickname"), c.nickName);
  Line(out, TranslatedBytes("Company"), c.company);
  for (const ContactNumber& n : c.numbers) Line(out, n.Label(), n.number);
  const std::string email = TranslatedBytes("E-mail");
  for (const std::string& e : c.emails) Line(out, email, e);
  // TRANSLATORS: a contact's web address.
  Line(out, TranslatedBytes("URL"), c.url);
  // The tool's own words for the fields the tables have no label of.
  for (const auto& [kind, text] : c.others) Line(out, FieldLabel(kind), FieldValue(text));
  // TRANSLATORS: the note stored with a contact.
  Line(out, TranslatedBytes("Note"), c.note);
  return out;
}

std::string CalendarText(const CalendarEntry& e) {
  std::string out;
  // TRANSLATORS: the kind of a calendar entry (the tool's word: Meeting, Call, Birthday, ...).
  Line(out, TranslatedBytes("Type"), e.kind);
  // TRANSLATORS: when a calendar entry starts.
  Line(out, TranslatedBytes("Start"), e.start);
  // TRANSLATORS: when a calendar entry ends.
  Line(out, TranslatedBytes("End"), e.end);
  // TRANSLATORS: the text of a calendar or to-do entry.
  Line(out, TranslatedBytes("Text"), e.text);
  // TRANSLATORS: where an event takes place.
  Line(out, TranslatedBytes("Place"), e.place);
  // TRANSLATORS: the phone number of a calendar entry that is a call.
  Line(out, TranslatedBytes("Number"), e.phone);
  // TRANSLATORS: when the phone reminds of a calendar entry, without a sound; the other one with a sound.
  Line(out, e.silentAlarm ? TranslatedBytes("Silent alarm") : TranslatedBytes("Alarm"), e.alarm);
  // TRANSLATORS: a calendar entry comes again (every week, every year, ...).
  if (e.repeats) out += TranslatedBytes("Repeats") + "\n";
  return out;
}

std::string TodoText(const TodoEntry& e) {
  std::string out;
  Line(out, TranslatedBytes("Text"), e.text);
  // TRANSLATORS: the priority of a to-do entry: high, medium or low.
  Line(out, TranslatedBytes("Priority"), PriorityName(e.priority));
  // TRANSLATORS: when a to-do entry is due.
  Line(out, TranslatedBytes("Due"), e.due);
  // TRANSLATORS: whether a to-do entry is done, "Yes" or "No".
  Line(out, TranslatedBytes("Done"), e.completed ? TranslatedBytes("Yes") : TranslatedBytes("No"));
  return out;
}

}  // namespace quorvel::phonedata
