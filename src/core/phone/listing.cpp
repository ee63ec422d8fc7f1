/*
 * Splits the tool's English listings into label and value lines, and offers small helpers for
 * single values. ReadListing keeps one ListingLine per input line, empty lines included, and
 * ReadMemoryListing then groups them. Unquoted and LeadingNumber each read one value.
 */
#include "core/phone/listing.h"

#include <cctype>
#include <cstdlib>

namespace quorvel::phone {

namespace {
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}
}  // namespace

std::vector<ListingLine> ReadListing(std::string_view text) {
  std::vector<ListingLine> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Accepts lines ended by CR LF as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The tool pads its labels with blanks up to a column, then " : ".
    const std::size_t colon = line.find(" : ");
    // When only blanks come before the " : ", there is no label, and the line falls through to the
    // cases below.
    if (colon != std::string_view::npos && !Trimmed(line.substr(0, colon)).empty()) {
      lines.push_back({std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 3)))});
    } else if (line.size() > 2 && line.substr(line.size() - 2) == " :") {
      lines.push_back({std::string(Trimmed(line.substr(0, line.size() - 2))), std::string()});
    } else {
      // Every other line, empty ones too, becomes a value with no label; a header such as "Memory
      // MC, Location 3" is one of these.
      lines.push_back({std::string(), std::string(Trimmed(line))});
    }
  }
  return lines;
}

std::string Unquoted(const std::string& value) {
  // Only one pair of surrounding quotes is removed, and a lone quote character stays as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool LeadingNumber(std::string_view text, long& value) {
  text = Trimmed(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits) return false;
  // strtol is given only the sign and digits, so "  -12 kB" gives -12, while "+" alone is refused
  // by the digit check above; a number beyond the range of long is clamped by strtol to LONG_MAX
  // or LONG_MIN.
  value = std::strtol(std::string(text.substr(0, i)).c_str(), nullptr, 10);
  return true;
}

}  // namespace quorvel::phone
