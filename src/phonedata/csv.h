#pragma once
// Comma-separated values as RFC 4180 has them, in UTF-8: a header row, lines
// ended by carriage return and line feed, a field quoted when it holds a
// comma, a double quote, a line end or blanks at either end, and a double
// quote inside doubled.
#include <string>
#include <string_view>
#include <vector>

#include "phonedata/format_error.h"
#include "phonedata/table.h"

namespace quorvel::phonedata {

// Appends one record (with its line end) to `out`.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

// The table's column titles, then `rows` in the order given (a filtered and
// sorted view), as CSV. No byte-order mark: spreadsheet programs on Linux
// read UTF-8 without one.
std::string TableAsCsv(const Table& table, const std::vector<std::size_t>& rows);

// The records of a CSV text (line ends CR LF or LF alone; a last record
// needs none). Throws FormatError for a quote that is never closed or a
// character after a closing quote.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text);

}  // namespace quorvel::phonedata
