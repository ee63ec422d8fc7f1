// Messages in the tool's SMS backup format: an INI-like text with one
// [SMSBackupNNN] section a message, the text as UTF-16 in hexadecimal.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "common/ini_line.h"
#include "sim.h"

namespace sim {

namespace {

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

// Messages the tool stored as linked parts ("UDH = 050003RRTTPP": an 8-bit
// reference, count, part; "UDH = 060804RRRRTTPP" with a 16-bit reference)
// become one, the parts' texts in order, at the first part's place. Parts
// join when they share the number, the folder, the reference (an 8-bit one
// never joins a 16-bit one of the same value, as with the tool) and the count.
void JoinLinkedParts(std::vector<std::map<std::string, std::string>>& messages) {
  std::vector<std::map<std::string, std::string>> joined;
  std::map<std::string, std::size_t> first;                  // number, folder and reference -> place in `joined`
  std::map<std::size_t, std::map<long, std::string>> texts;  // place -> part -> text
  for (auto& m : messages) {
    const std::string udh = Field(m, "udh");
    m.erase("udh");
    const bool hex = udh.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    const bool narrow = udh.size() == 12 && udh.compare(0, 6, "050003") == 0;
    const bool wide = udh.size() == 14 && udh.compare(0, 6, "060804") == 0;
    if (!hex || !(narrow || wide)) {
      joined.push_back(m);
      continue;
    }
    const long part = std::strtol(udh.substr(udh.size() - 2).c_str(), nullptr, 16);
    const std::string reference = udh.substr(6, udh.size() - 8);  // the reference and the count
    const auto [found, added] =
        first.emplace(Field(m, "number") + "|" + Field(m, "folder") + "|" + reference, joined.size());
    if (added) joined.push_back(m);
    texts[found->second].emplace(part, Field(m, "text"));
  }
  for (const auto& [place, parts] : texts) {
    std::string text;
    for (const auto& [part, piece] : parts) text += piece;
    joined[place]["text"] = text;
  }
  messages = std::move(joined);
}

}  // namespace

static void WriteSection(std::string& out, const std::map<std::string, std::string>& m, std::size_t index,
                         const std::vector<unsigned>& units, bool unicode, const std::string& flags, const char* udh);

std::string ToSmsBackup(const std::vector<std::map<std::string, std::string>>& messages) {
  std::string out =
      "; This file format was designed for Gammu and is compatible with Gammu+\n"
      "; See <http://www.gammu.org> for more info\n"
      "; Saved " +
      FormatTime(std::time(nullptr), "%Y%m%dT%H%M%S") + "\n";
  std::size_t section = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& m = messages[i];
    const std::vector<unsigned> all = Utf16Units(Field(m, "text"));
    bool ascii = true;
    for (unsigned unit : all) ascii = ascii && unit < 0x80;
    const std::string flags = Field(m, "flags");
    const bool unicode = !ascii || flags.find("-unicode") != std::string::npos;
    // A text longer than one message goes as linked parts, as the tool
    // stores it: 153 characters a part (67 in Unicode), a surrogate pair
    // never cut.
    std::vector<std::vector<unsigned>> parts;
    const std::size_t single = unicode ? 70 : 160, piece = unicode ? 67 : 153;
    for (std::size_t at = 0; at < all.size() || parts.empty();) {
      std::size_t end = all.size() <= single && at == 0 ? all.size() : std::min(all.size(), at + piece);
      if (end < all.size() && end > at + 1 && all[end - 1] >= 0xD800 && all[end - 1] <= 0xDBFF) --end;
      parts.emplace_back(all.begin() + at, all.begin() + end);
      at = end;
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::vector<unsigned>& units = parts[p];
      char udh[32] = "";
      if (parts.size() > 1)
        std::snprintf(udh, sizeof udh, "UDH = 050003%02X%02zX%02zX\n", static_cast<unsigned>((0x80 + i) & 0xFF),
                      parts.size() % 256, (p + 1) % 256);
      WriteSection(out, m, section++, units, unicode, flags, udh);
    }
  }
  return out;
}

static void WriteSection(std::string& out, const std::map<std::string, std::string>& m, std::size_t index,
                         const std::vector<unsigned>& units, bool unicode, const std::string& flags, const char* udh) {
  {
    char section[48];
    std::snprintf(section, sizeof section, "\n[SMSBackup%03zu]\n", index);
    out += section;
    std::string comment = Utf8OfUnits(units);
    for (char& c : comment)
      if (c == '\n' || c == '\r') c = ' ';
    out += "; " + comment + "\n";
    const long folder = std::atol(Field(m, "folder").c_str());
    out += std::string("PDU = ") + (folder == 1 ? "Deliver" : "Submit") + "\n";
    out += "DateTime = " + UtcStamp(std::atoll(Field(m, "time").c_str())) + "\n";
    out += "State = " + (Field(m, "state").empty() ? std::string("UnSent") : Field(m, "state")) + "\n";
    const std::string number = Field(m, "number");
    out += "Number = \"" + number + "\"\n";
    out += "NumberUnicode = " + HexUtf16(number) + "\n";
    out += "Name = \"\"\nNameUnicode = \n";
    out += udh;
    const std::string hex = HexOfUnits(units);
    constexpr std::size_t kLine = 200;  // hexadecimal digits a line
    for (std::size_t at = 0, line = 0; at < hex.size() || line == 0; at += kLine, ++line) {
      char key[16];
      std::snprintf(key, sizeof key, "Text%02zu = ", line);
      out += key + hex.substr(at, kLine) + "\n";
    }
    out += std::string("Coding = ") + (unicode ? "Unicode_No_Compression" : "Default_No_Compression") + "\n";
    out += "Folder = " + std::to_string(folder) + "\n";
    out += "Length = " + std::to_string(units.size()) + "\n";
    out += std::string("Class = ") + (flags.find("-flash") != std::string::npos ? "0" : "-1") + "\n";
    out += std::string("ReplySMSC = ") + (flags.find("-reply") != std::string::npos ? "True" : "False") + "\n";
    out += "RejectDuplicates = False\nReplaceMessage = 0\nMessageReference = 0\n";
    // The simulator's own note of the options it was stored with; the tool
    // passes over keys it does not know.
    if (!flags.empty()) out += "QuorvelOptions = " + Escape(flags) + "\n";
  }
}

bool FromSmsBackup(const std::string& text, std::vector<std::map<std::string, std::string>>& messages) {
  std::istringstream in(text);
  std::string line;
  std::map<std::string, std::string>* current = nullptr;
  std::map<std::string, std::string> hexLines;
  const auto finish = [&] {
    if (!current) return true;
    std::string hex;
    for (const auto& [key, part] : hexLines) hex += part;  // Text00, Text01, ... in order
    hexLines.clear();
    std::string decoded;
    if (!FromHexUtf16(hex, decoded)) return false;
    (*current)["text"] = decoded;
    return true;
  };
  bool any = false;
  while (std::getline(in, line)) {
    using Kind = quorvel::common::IniLineParts::Kind;
    // Only ";" starts a comment here; a header is read whole below, and
    // "= value" is an entry of an empty key.
    static const quorvel::common::IniSyntax kSyntax{quorvel::common::HeaderEnd::kLineEnd, false, true};
    const quorvel::common::IniLineParts parts = quorvel::common::SplitIniLine(line, kSyntax);
    if (parts.kind == Kind::kBlank || parts.kind == Kind::kComment) continue;
    const std::string_view trimmed = parts.text;  // a view into `line`
    if (trimmed.front() == '[') {
      if (!finish()) return false;
      if (trimmed.rfind("[SMSBackup", 0) != 0 || trimmed.back() != ']') return false;
      messages.emplace_back();
      current = &messages.back();
      any = true;
      continue;
    }
    if (!current || parts.kind != Kind::kEntry) return false;
    const std::string key(parts.key), value(parts.value);
    if (key.size() == 6 && key.rfind("Text", 0) == 0) {
      hexLines[key] = value;
    } else if (key == "Number") {
      (*current)["number"] =
          value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2) : value;
    } else if (key == "State") {
      (*current)["state"] = value;
    } else if (key == "Folder") {
      (*current)["folder"] = value;
    } else if (key == "UDH") {
      (*current)["udh"] = value;
    } else if (key == "QuorvelOptions") {
      (*current)["flags"] = Unescape(value);
    } else if (long long when = 0; key == "DateTime" && FromUtcStamp(value, when)) {
      (*current)["time"] = std::to_string(when);
    }
  }
  if (!finish() || !any) return false;
  JoinLinkedParts(messages);
  return true;
}

}  // namespace sim
