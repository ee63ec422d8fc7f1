#pragma once
// The line structure both of the tool's phone-data formats share: "[name]"
// starts a section, "name = value" adds to it, ";" and "#" start comments.
// Lines end with line feed, carriage return and line feed, or a mix of both
// (the SMS backup mixes them within one message). Views into the text, no
// copies: a 20,000-message backup reads without a heap allocation a line.
#include <cstddef>
#include <string_view>

#include "common/ini_line.h"

namespace quorvel::phonedata {

struct IniLine {
  enum class Kind { kSection, kEntry, kOther };
  Kind kind = Kind::kOther;
  std::size_t number = 0;  // counted from 1
  std::string_view name;   // the section's name or the entry's name
  std::string_view value;  // the entry's value, blanks around it removed
};

class IniReader {
 public:
  explicit IniReader(std::string_view text) : text_(text) {}
  // The next line that is neither blank nor a comment; false at the end.
  bool Next(IniLine& line);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

using common::TrimBlanks;

// Calls `each` with every line of `text`, its "\n" included (the last line
// may have none).
template <class Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    each(text.substr(at, end - at));
    at = end;
  }
}

// A value as the tool quotes it: the text between the first and the last
// double quote (quotes inside are not escaped), with \n, \r, \t and a doubled
// backslash decoded and any other escaped character taken as itself ("\," in the
// Unicode form). A value without quotes is taken as it is.
std::string Unquote(std::string_view value);

}  // namespace quorvel::phonedata
