#pragma once
// One line of the tool's INI-like files split into its parts: a section
// header, a `key = value` entry or a comment. Only the lowest layer: each
// reader walks its own lines and decides what a part means to it, so the
// program and the phone simulator share this without sharing their
// readers of whole files. Standard library only.
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::common {

// `text` without blanks, tabs and line ends around it.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters in lower or upper case; other bytes (UTF-8 included)
// unchanged.
std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);

// Where a section header ends. The tool's configuration reader takes the
// name up to the first "]" and ignores what follows; the phone-data
// readers want a line that ends with "]".
enum class HeaderEnd { kFirstClose, kLineEnd };

struct IniSyntax {
  HeaderEnd header = HeaderEnd::kFirstClose;
  // "#" starts a comment as ";" does (the SMS backup reader of the
  // simulator takes ";" alone).
  bool hashComments = true;
  // "= value" (nothing before the "=") is an entry with an empty key
  // rather than a line of no kind.
  bool emptyKeys = false;
};

struct IniLineParts {
  enum class Kind { kBlank, kComment, kSection, kEntry, kOther };
  Kind kind = Kind::kBlank;
  std::string_view text;     // the line, trimmed
  std::string_view section;  // kSection: what stands between the brackets, as written
  std::string_view key;      // kEntry: before the first "=", trimmed, case as written
  std::string_view value;    // kEntry: after the first "=", trimmed
};

// Splits `line` (with or without its line end). A "[" line that is no
// header under `syntax` is read as any other line (it may hold an "=").
// The parts are views into `line`.
IniLineParts SplitIniLine(std::string_view line, const IniSyntax& syntax = {});

// The lines of a text as the tool splits them: a UTF-8 byte-order mark at
// the start is no part of the first line, and a line ends at LF, CR LF or
// a CR alone. Each line keeps its own end (the last may have none); the
// mark, when there is one, is `mark`.
struct IniText {
  std::string mark;
  std::vector<std::string> lines;
};
IniText SplitIniText(const std::string& text);

// A line without its line end.
std::string WithoutLineEnd(const std::string& line);

}  // namespace quorvel::common
