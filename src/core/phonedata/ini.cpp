#include "core/phonedata/ini.h"

#include <string>

namespace quorvel::phonedata {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IniReader::Next(IniLine& line) {
  while (at_ < text_.size()) {
    std::size_t end = text_.find_first_of("\r\n", at_);
    if (end == std::string_view::npos) end = text_.size();
    const std::string_view raw = TrimBlanks(text_.substr(at_, end - at_));
    // "\r\n" is one line end; a lone "\r" or "\n" is one too.
    at_ = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
    ++number_;
    if (raw.empty() || raw[0] == ';' || raw[0] == '#') continue;
    line = IniLine{};
    line.number = number_;
    if (raw.front() == '[') {
      if (raw.back() == ']' && raw.size() > 2) {
        line.kind = IniLine::Kind::kSection;
        line.name = TrimBlanks(raw.substr(1, raw.size() - 2));
      }
      return true;
    }
    const std::size_t eq = raw.find('=');
    if (eq != std::string_view::npos && eq > 0) {
      line.kind = IniLine::Kind::kEntry;
      line.name = TrimBlanks(raw.substr(0, eq));
      line.value = TrimBlanks(raw.substr(eq + 1));
    }
    return true;
  }
  return false;
}

std::string Unquote(std::string_view value) {
  const std::size_t first = value.find('"'), last = value.rfind('"');
  if (first == std::string_view::npos || last == first) return std::string(value);
  std::string out;
  out.reserve(last - first);
  for (std::size_t i = first + 1; i < last; ++i) {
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
