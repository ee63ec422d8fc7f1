#include "core/connect/ini_line.h"

namespace quorvel::connect {

std::string TrimBlanks(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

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

IniText SplitIniText(const std::string& text) {
  IniText split;
  std::size_t start = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    split.mark = text.substr(0, 3);
    start = 3;
  }
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      end = text.size();
    } else {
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
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

IniLine ReadIniLine(const std::string& line) {
  IniLine read;
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.empty()) return read;
  if (trimmed[0] == ';' || trimmed[0] == '#') {
    read.kind = IniLine::Kind::kComment;
  } else if (const std::size_t close = trimmed.find(']'); trimmed[0] == '[' && close != std::string::npos) {
    // As the tool reads a header: the name is what stands between the
    // brackets, blanks included ("[ gammu ]" is no [gammu]); what follows the
    // closing bracket counts for nothing.
    read.kind = IniLine::Kind::kSection;
    read.section = trimmed.substr(1, close - 1);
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
