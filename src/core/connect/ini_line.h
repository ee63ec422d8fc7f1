#pragma once
// One line of the tool's configuration files as the tool reads it: section
// headers, `key = value` entries and comments. Shared by the readers of
// `gammu-detect` output and of the user's configuration. No widgets here.
#include <string>
#include <vector>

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

// ASCII letters in lower case; other bytes (UTF-8 included) unchanged.
std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);

// The lines of a configuration text as the tool splits them: a UTF-8
// byte-order mark at the start is no part of the first line, and a line
// ends at LF, CR LF or a CR alone. Each line keeps its own end (the last
// may have none); the mark, when there is one, is `mark`.
struct IniText {
  std::string mark;
  std::vector<std::string> lines;
};
IniText SplitIniText(const std::string& text);

// A line without its line end.
std::string WithoutLineEnd(const std::string& line);

}  // namespace quorvel::connect
