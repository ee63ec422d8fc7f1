#pragma once
// One line of the tool's configuration files as the tool reads it: section
// headers, `key = value` entries and comments. Shared by the readers of
// `gammu-detect` output and of the user's configuration. No widgets here.
#include <string>

#include "common/ini_line.h"

namespace quorvel::connect {

struct IniLine {
  enum class Kind { kBlank, kComment, kSection, kEntry, kOther };
  Kind kind = Kind::kBlank;
  std::string section;  // kSection: the name between the brackets, as written
  std::string key;      // kEntry: the key, trimmed, lower case
  std::string value;    // kEntry: everything after the first "=", trimmed
};

// `line` without its line end. The tool takes a value whole: a ";" after it
// is part of the value, not a comment, and so it is here.
IniLine ReadIniLine(const std::string& line);

// `text` without blanks, tabs and line ends around it.
std::string TrimBlanks(const std::string& text);

using common::AsciiLower;
using common::AsciiUpper;
using common::IniText;
using common::SplitIniText;
using common::WithoutLineEnd;

}  // namespace quorvel::connect
