#pragma once
// The tool's listings of the form "Label      : value", one a line, as its
// English answers give them (monitor, networkinfo, getussd, getallmemory).
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::phone {

struct ListingLine {
  std::string label;  // without the padding before the colon
  std::string value;  // without the blank after it; a quoted value keeps its quotes
};

// Every line that has a label, a colon and a value, in order. Other lines
// (headings, blank lines, progress) are given as a line with an empty
// label and the whole line as its value, so a reader can tell entries apart.
std::vector<ListingLine> ReadListing(std::string_view text);

// `value` without the quotes the tool puts round a text, when it has them.
std::string Unquoted(const std::string& value);

// The whole number at the start of `text` (after blanks); false for none.
bool LeadingNumber(std::string_view text, long& value);

}  // namespace quorvel::phone
