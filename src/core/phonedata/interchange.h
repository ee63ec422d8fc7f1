#pragma once
// The phone's calendar, to-do list and contacts written as the files other
// programs read: iCalendar 2.0 (RFC 5545) through libical, and vCard 3.0
// (RFC 2426). They are made from what the program read, never from the
// tool's own conversion, whose texts are quoted-printable under a version
// that does not allow it. UTF-8 text, lines ended by CR LF and folded at 75
// octets without cutting a character, one unique UID an entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/phonedata/backup.h"

namespace quorvel::phonedata {

// What every entry of one export shares: the phone's identity for the
// entries' UIDs (its IMEI; a UID stays the same from one export to the
// next, so a calendar program that takes a file again updates its entries
// rather than doubling them), and the moment of the export (DTSTAMP).
struct ExportStamp {
  std::string phone;
  std::int64_t nowUtc = 0;
};

// `rows` (indexes into `entries`), in the order given, as one VCALENDAR.
// Times are floating (the phone's clock, no zone); an event that starts at
// midnight and has no end is a whole day (a DATE value); an alarm is a
// trigger before the start.
std::string CalendarAsICalendar(const std::vector<CalendarEntry>& entries, const std::vector<std::size_t>& rows,
                                const ExportStamp& stamp);
std::string TodosAsICalendar(const std::vector<TodoEntry>& entries, const std::vector<std::size_t>& rows,
                             const ExportStamp& stamp);

// `rows` of `contacts` as vCard 3.0, one block a contact, one TEL a number
// with its TYPE.
std::string ContactsAsVCard(const std::vector<Contact>& contacts, const std::vector<std::size_t>& rows);

// The TYPE of a vCard TEL for a number of the tool's kind and place
// ("CELL", "WORK,VOICE", "HOME,FAX", ...).
std::string VCardTelType(const ContactNumber& number);

// A content line folded as both formats want it: at most 75 octets a line,
// continuation lines starting with one blank, never inside a UTF-8
// character; each line ended by CR LF.
std::string FoldContentLine(const std::string& line);

}  // namespace quorvel::phonedata
