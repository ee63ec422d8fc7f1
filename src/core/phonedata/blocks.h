#pragma once
// The tool's own vCard and iCalendar files (`gammu convertbackup`) cut to
// the entries a user chose: the tool writes one block an entry
// ("BEGIN:VCARD" ... "END:VCARD", "BEGIN:VEVENT", "BEGIN:VTODO"), in the
// order its backup holds them, which is the order of the tables.
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/format_error.h"

namespace quorvel::phonedata {

// How many blocks of `kind` ("VCARD", "VEVENT", "VTODO") `text` holds.
std::size_t CountBlocks(std::string_view text, std::string_view kind);

// `text` with the blocks of `kind` whose place is not marked in `keep`
// left out, and every block of the other entry kinds too (an iCalendar
// file of the calendar alone has no to-do entries); lines outside any
// block (the VCALENDAR frame) stay. Throws FormatError when `text` holds
// a number of `kind` blocks other than `keep` has places.
std::string KeepBlocks(std::string_view text, std::string_view kind, const std::vector<bool>& keep);

}  // namespace quorvel::phonedata
