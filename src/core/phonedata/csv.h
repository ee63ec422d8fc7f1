#pragma once
// Comma-separated values as RFC 4180 has them, in UTF-8: a header row, lines
// ended by carriage return and line feed, a field quoted when it holds a
// comma, a double quote, a line end or blanks at either end, and a double
// quote inside doubled.
//
// Written for spreadsheets, which take a cell that starts with "=", "+",
// "-", "@", a tab or a carriage return for a formula: such a cell gets a
// leading "'" (as OWASP advises against CSV injection), so a received
// "=HYPERLINK(...)" stays text and a "+420 ..." keeps its plus. Control
// characters (a NUL byte from a file) are written as their visible
// pictures ("␀"), never raw.
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/backup.h"
#include "core/phonedata/format_error.h"
#include "core/phonedata/table.h"

namespace quorvel::phonedata {

// Appends one record (with its line end) to `out`, each field made safe
// for spreadsheets as above.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

// The table's column titles, then `rows` in the order given (a filtered and
// sorted view), as CSV. No byte-order mark: spreadsheet programs on Linux
// read UTF-8 without one.
std::string TableAsCsv(const Table& table, const std::vector<std::size_t>& rows);

// Contacts for address books: name, first and last name, nickname and
// company, then each kind of number in a column of its own (Mobile, Home,
// Work, Fax, Pager; any other number, and a second of one kind, in Other,
// separated by "; "), e-mail, note, memory and location. Titles in the
// user's language.
std::string ContactsAsCsv(const std::vector<Contact>& contacts, const std::vector<std::size_t>& rows);

// The records of a CSV text (line ends CR LF or LF alone; a last record
// needs none). Throws FormatError for a quote that is never closed or a
// character after a closing quote.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text);

}  // namespace quorvel::phonedata
