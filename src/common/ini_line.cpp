/*
 * Small text helpers for reading INI-style files: trimming, ASCII case changes, splitting a whole
 * text into lines, and sorting one line into its kind. SplitIniText keeps each line's own ending
 * so that lines can be written back unchanged, and WithoutLineEnd strips that ending. SplitIniLine
 * returns views into the line it is given, so the caller's string must outlive the parts.
 */
#include "common/ini_line.h"

namespace quorvel::common {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only A to Z change; the bytes of multi-byte letters are left as they are.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

IniLineParts SplitIniLine(std::string_view line, const IniSyntax& syntax) {
  IniLineParts parts;
  const std::string_view text = TrimBlanks(line);
  parts.text = text;
  if (text.empty()) return parts;
  // The comment test comes first, so "; [x]" is a comment, never a section.
  if (text[0] == ';' || (syntax.hashComments && text[0] == '#')) {
    parts.kind = IniLineParts::Kind::kComment;
    return parts;
  }
  if (text[0] == '[') {
    // With kFirstClose, "[a]b" gives section "a". The other mode needs ']' last, so "[a]b" falls
    // through to the entry test, while "[a]" still gives "a".
    if (syntax.header == HeaderEnd::kFirstClose) {
      if (const std::size_t close = text.find(']'); close != std::string_view::npos) {
        parts.kind = IniLineParts::Kind::kSection;
        parts.section = text.substr(1, close - 1);
        return parts;
      }
    } else if (text.size() >= 2 && text.back() == ']') {
      parts.kind = IniLineParts::Kind::kSection;
      parts.section = text.substr(1, text.size() - 2);
      return parts;
    }
  }
  const std::size_t equals = text.find('=');
  // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line that
  // starts with '=' is an entry with an empty key only when emptyKeys allows it; otherwise it is
  // kOther.
  if (equals != std::string_view::npos && (equals > 0 || syntax.emptyKeys)) {
    parts.kind = IniLineParts::Kind::kEntry;
    parts.key = TrimBlanks(text.substr(0, equals));
    parts.value = TrimBlanks(text.substr(equals + 1));
    return parts;
  }
  parts.kind = IniLineParts::Kind::kOther;
  return parts;
}

IniText SplitIniText(const std::string& text) {
  IniText split;
  std::size_t start = 0;
  // When the first three bytes match this sequence, they go to mark and not into the first line.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    split.mark = text.substr(0, 3);
    start = 3;
  }
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      end = text.size();
    } else {
      // CRLF counts as one ending, and a lone CR or LF also ends a line. For example, "a\r\nb"
      // gives the lines "a\r\n" and "b".
      if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
      ++end;
    }
    split.lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return split;
}

std::string WithoutLineEnd(const std::string& line) {
  const std::size_t end = line.find_last_not_of("\r\n");
  // A line made only of line-end characters becomes empty.
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace quorvel::common
