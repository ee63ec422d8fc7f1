/*
 * Sorts single lines of an INI-style text into blank, comment, section, entry or other, trimming
 * spaces, tabs, CR and LF and lowering keys in ASCII, for the configuration readers beside it.
 */
#include "connect/ini_line.h"

namespace quorvel::connect {

std::string TrimBlanks(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  // With "  ab \n", first is 2 and the last non-blank is 3, so this takes substr(2, 2), which is
  // "ab".
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

IniLine ReadIniLine(const std::string& line) {
  IniLine read;
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.empty()) return read;
  if (trimmed[0] == ';' || trimmed[0] == '#') {
    read.kind = IniLine::Kind::kComment;
  } else if (trimmed[0] == '[' && trimmed.back() == ']') {
    read.kind = IniLine::Kind::kSection;
    read.section = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
  } else if (const std::size_t equals = trimmed.find('='); equals != std::string::npos && equals > 0) {
    read.kind = IniLine::Kind::kEntry;
    read.key = AsciiLower(TrimBlanks(trimmed.substr(0, equals)));
    read.value = TrimBlanks(trimmed.substr(equals + 1));
  } else {
    read.kind = IniLine::Kind::kOther;
  }
  return read;
}

}  // namespace quorvel::connect
