#include "core/connect/ini_line.h"

namespace quorvel::connect {

std::string TrimBlanks(const std::string& text) { return std::string(common::TrimBlanks(text)); }

IniLine ReadIniLine(const std::string& line) {
  // As the tool reads a header: the name is what stands between the
  // brackets, blanks included ("[ gammu ]" is no [gammu]); what follows the
  // closing bracket counts for nothing.
  const common::IniLineParts parts = common::SplitIniLine(line);
  IniLine read;
  switch (parts.kind) {
    case common::IniLineParts::Kind::kBlank:
      break;
    case common::IniLineParts::Kind::kComment:
      read.kind = IniLine::Kind::kComment;
      break;
    case common::IniLineParts::Kind::kSection:
      read.kind = IniLine::Kind::kSection;
      read.section = std::string(parts.section);
      break;
    case common::IniLineParts::Kind::kEntry:
      read.kind = IniLine::Kind::kEntry;
      read.key = AsciiLower(std::string(parts.key));
      read.value = std::string(parts.value);
      break;
    case common::IniLineParts::Kind::kOther:
      read.kind = IniLine::Kind::kOther;
      break;
  }
  return read;
}

}  // namespace quorvel::connect
