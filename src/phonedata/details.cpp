/*
 * Turns a contact, a calendar entry or a to-do into plain text with one "label: value" line per
 * field, in a fixed order. The two Line overloads skip any field that is empty or any moment that
 * is not known, so each builder just lists its fields and only the filled ones show.
 */
#include "phonedata/details.h"

namespace quorvel::phonedata {

namespace {

void Line(std::string& out, const std::string& name, const std::string& value) {
  if (!value.empty()) out += name + ": " + value + "\n";
}

void Line(std::string& out, const std::string& name, const Moment& moment) {
  if (moment.known) out += name + ": " + moment.Display() + "\n";
}

}  // namespace

std::string ContactText(const Contact& c) {
  std::string out;
  Line(out, "Name", c.DisplayName());
  // The value is never empty, so the memory line always appears, as does the location, even when
  // it is 0.
  Line(out, "Memory", c.memory == ContactMemory::kSim ? "SIM" : "Phone");
  Line(out, "Location", std::to_string(c.location));
  // These two are shown only when they differ from the display name, so a name taken from one of
  // them is not repeated.
  if (c.DisplayName() != c.formalName) Line(out, "Formal name", c.formalName);
  if (c.DisplayName() != c.name) Line(out, "Name field", c.name);
  Line(out, "First name", c.firstName);
  Line(out, "Last name", c.lastName);
  Line(out, "Nickname", c.nickName);
  Line(out, "Company", c.company);
  for (const ContactNumber& n : c.numbers) Line(out, n.Label(), n.number);
  for (const std::string& e : c.emails) Line(out, "E-mail", e);
  Line(out, "URL", c.url);
  for (const auto& [kind, text] : c.others) Line(out, kind, text);
  Line(out, "Note", c.note);
  return out;
}

std::string CalendarText(const CalendarEntry& e) {
  std::string out;
  Line(out, "Type", e.kind);
  Line(out, "Start", e.start);
  Line(out, "End", e.end);
  Line(out, "Text", e.text);
  Line(out, "Place", e.place);
  Line(out, "Number", e.phone);
  // The label depends on the silent flag; when no alarm moment is known, neither label appears.
  Line(out, e.silentAlarm ? "Silent alarm" : "Alarm", e.alarm);
  if (e.repeats) out += "Repeats\n";
  return out;
}

std::string TodoText(const TodoEntry& e) {
  std::string out;
  Line(out, "Text", e.text);
  Line(out, "Priority", PriorityName(e.priority));
  Line(out, "Due", e.due);
  // Unlike the other fields, the done state is always written, as Yes or No.
  out += std::string("Done: ") + (e.completed ? "Yes" : "No") + "\n";
  return out;
}

}  // namespace quorvel::phonedata
