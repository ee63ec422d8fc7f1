/*
 * Walks the text one line at a time and hands each line, without its line end, to the shared
 * splitter, turning its parts into an IniLine. at_ and number_ carry the position and line count
 * from one Next call to the next. Unquote separately decodes a value's quoted text.
 */
#include "core/phonedata/ini.h"

#include <string>

namespace quorvel::phonedata {

bool IniReader::Next(IniLine& line) {
  static const common::IniSyntax kSyntax{common::HeaderEnd::kLineEnd, true, false};
  while (at_ < text_.size()) {
    std::size_t end = text_.find_first_of("\r\n", at_);
    if (end == std::string_view::npos) end = text_.size();
    const common::IniLineParts parts = common::SplitIniLine(text_.substr(at_, end - at_), kSyntax);
    // "\r\n" is one line end; a lone "\r" or "\n" is one too.
    at_ = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
    // number_ counts blank and comment lines too, so a line's number stays its line in the file,
    // for error messages.
    ++number_;
    if (parts.kind == common::IniLineParts::Kind::kBlank || parts.kind == common::IniLineParts::Kind::kComment)
      continue;
    // Reset first, so a line of kind kOther never keeps the name or value of the line before.
    line = IniLine{};
    line.number = number_;
    // A line that starts with "[" is a header or nothing, never an entry.
    if (parts.text.front() == '[') {
      if (parts.kind == common::IniLineParts::Kind::kSection && !parts.section.empty()) {
        line.kind = IniLine::Kind::kSection;
        line.name = TrimBlanks(parts.section);
      }
      // A "[" line without a non-empty section name comes back as kOther, which ReadSmsBackup
      // rejects.
      return true;
    }
    if (parts.kind == common::IniLineParts::Kind::kEntry) {
      line.kind = IniLine::Kind::kEntry;
      line.name = parts.key;
      line.value = parts.value;
    }
    return true;
  }
  return false;
}

std::string Unquote(std::string_view value) {
  const std::size_t first = value.find('"'), last = value.rfind('"');
  // With no quote or a single one, the value is returned whole, that quote included.
  if (first == std::string_view::npos || last == first) return std::string(value);
  std::string out;
  out.reserve(last - first);
  for (std::size_t i = first + 1; i < last; ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept. For example,
    // "a\tb" between quotes gives a, a tab, b.
    if (value[i] == '\\' && i + 1 < last) {
      const char next = value[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace quorvel::phonedata
