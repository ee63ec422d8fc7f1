// Messages in the tool's SMS backup format: an INI-like text with one
// [SMSBackupNNN] section a message, the text as UTF-16 in hexadecimal.
#include <cstdio>
#include <ctime>
#include <sstream>

#include "sim.h"

namespace sim {

namespace {

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

}  // namespace

std::string ToSmsBackup(const std::vector<std::map<std::string, std::string>>& messages) {
  std::string out =
      "; This file format was designed for Gammu and is compatible with Gammu+\n"
      "; See <http://www.gammu.org> for more info\n"
      "; Saved " +
      FormatTime(std::time(nullptr), "%Y%m%dT%H%M%S") + "\n";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& m = messages[i];
    char section[48];
    std::snprintf(section, sizeof section, "\n[SMSBackup%03zu]\n", i);
    out += section;
    const std::string text = Field(m, "text");
    std::string comment = text;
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
    const std::vector<unsigned> units = Utf16Units(text);
    const std::string hex = HexOfUnits(units);
    constexpr std::size_t kLine = 200;  // hexadecimal digits a line
    for (std::size_t at = 0, line = 0; at < hex.size() || line == 0; at += kLine, ++line) {
      char key[16];
      std::snprintf(key, sizeof key, "Text%02zu = ", line);
      out += key + hex.substr(at, kLine) + "\n";
    }
    bool ascii = true;
    for (unsigned unit : units) ascii = ascii && unit < 0x80;
    const std::string flags = Field(m, "flags");
    const bool unicode = !ascii || flags.find("-unicode") != std::string::npos;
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
  return out;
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
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      if (!finish()) return false;
      if (line.rfind("[SMSBackup", 0) != 0 || line.back() != ']') return false;
      messages.emplace_back();
      current = &messages.back();
      any = true;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!current || eq == std::string::npos) return false;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.size() == 6 && key.rfind("Text", 0) == 0) {
      hexLines[key] = value;
    } else if (key == "Number") {
      (*current)["number"] =
          value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2) : value;
    } else if (key == "State") {
      (*current)["state"] = value;
    } else if (key == "Folder") {
      (*current)["folder"] = value;
    } else if (key == "QuorvelOptions") {
      (*current)["flags"] = Unescape(value);
    } else if (long long when = 0; key == "DateTime" && FromUtcStamp(value, when)) {
      (*current)["time"] = std::to_string(when);
    }
  }
  return finish() && any;
}

}  // namespace sim
