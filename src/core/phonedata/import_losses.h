#pragma once
// What of a vCard or iCalendar file the tool leaves behind when it adds the
// file's entries to the phone (`gammu addnew`), found by trying the tool's
// dummy phone: a contact keeps its names, numbers (each typed), e-mail
// addresses, company, job title, nickname, note, birthday, web address and
// postal addresses; its photo, grouped properties (a smartphone's
// `item1.TEL` with its label) and everything else stay behind. An event
// keeps its summary, times, place, description and class, but never its
// repetition, its alarms or its attendees; a to-do keeps its summary, due
// time, priority, state and description.
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::phonedata {

// One line per entry that loses something, in the user's language: the
// entry's name, then what stays behind ("Jana Nováková: the photo; the
// number +420602222222 (item1.TEL)").
std::vector<std::string> VCardLosses(std::string_view bytes);
std::vector<std::string> ICalendarLosses(std::string_view bytes);

}  // namespace quorvel::phonedata
