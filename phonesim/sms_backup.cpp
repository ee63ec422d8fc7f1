// Messages in the tool's SMS backup format: an INI-like text with one
// [SMSBackupNNN] section a message, the text as UTF-16 in hexadecimal.
#include <cstdio>
#include <ctime>
#include <sstream>

#include "sim.h"

namespace sim {

namespace {

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands
// for U+FFFD.
std::vector<unsigned> Utf16(const std::string& text) {
  std::vector<unsigned> units;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    unsigned code = 0xFFFD;
    std::size_t length = 1;
    const auto follow = [&](std::size_t n) {
      for (std::size_t k = 1; k <= n; ++k)
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
      return true;
    };
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0 && follow(1)) {
      code = (c & 0x1F) << 6 | (text[i + 1] & 0x3F);
      length = 2;
    } else if ((c & 0xF0) == 0xE0 && follow(2)) {
      code = (c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
      length = 3;
    } else if ((c & 0xF8) == 0xF0 && follow(3)) {
      code = (c & 0x07) << 18 | (text[i + 1] & 0x3F) << 12 | (text[i + 2] & 0x3F) << 6 | (text[i + 3] & 0x3F);
      length = 4;
    }
    if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
    if (code >= 0x10000) {
      units.push_back(0xD800 + ((code - 0x10000) >> 10));
      units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units.push_back(code);
    }
    i += length;
  }
  return units;
}

void PutUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Hex(const std::vector<unsigned>& units) {
  std::string hex;
  char four[5];
  for (unsigned unit : units) {
    std::snprintf(four, sizeof four, "%04X", unit & 0xFFFF);
    hex += four;
  }
  return hex;
}

// Hexadecimal UTF-16 back to UTF-8; false when it is no such text.
bool FromHex(const std::string& hex, std::string& text) {
  if (hex.size() % 4 != 0) return false;
  std::vector<unsigned> units;
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    unsigned unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = hex[i + k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<unsigned>(digit);
    }
    units.push_back(unit);
  }
  text.clear();
  for (std::size_t i = 0; i < units.size(); ++i) {
    unsigned code = units[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (code >= 0xD800 && code < 0xE000)
      code = 0xFFFD;
    PutUtf8(text, code);
  }
  return true;
}

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

}  // namespace

std::string ToSmsBackup(const std::vector<std::map<std::string, std::string>>& messages) {
  std::string out = "; This file format was designed for Gammu and is compatible with Gammu+\n"
                    "; See <http://www.gammu.org> for more info\n"
                    "; Saved " + FormatTime(std::time(nullptr), "%Y%m%dT%H%M%S") + "\n";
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
    const std::time_t when = static_cast<std::time_t>(std::atoll(Field(m, "time").c_str()));
    char stamp[32] = "";
    if (const std::tm* utc = std::gmtime(&when)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", utc);
    out += std::string("DateTime = ") + stamp + "\n";
    out += "State = " + (Field(m, "state").empty() ? std::string("UnSent") : Field(m, "state")) + "\n";
    const std::string number = Field(m, "number");
    out += "Number = \"" + number + "\"\n";
    out += "NumberUnicode = " + Hex(Utf16(number)) + "\n";
    out += "Name = \"\"\nNameUnicode = \n";
    const std::vector<unsigned> units = Utf16(text);
    const std::string hex = Hex(units);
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
    if (!FromHex(hex, decoded)) return false;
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
      (*current)["number"] = value.size() >= 2 && value.front() == '"' && value.back() == '"'
                                 ? value.substr(1, value.size() - 2) : value;
    } else if (key == "State") {
      (*current)["state"] = value;
    } else if (key == "Folder") {
      (*current)["folder"] = value;
    } else if (key == "QuorvelOptions") {
      (*current)["flags"] = Unescape(value);
    } else if (key == "DateTime" && value.size() >= 15) {
      std::tm when{};
      if (std::sscanf(value.c_str(), "%4d%2d%2dT%2d%2d%2d", &when.tm_year, &when.tm_mon, &when.tm_mday,
                      &when.tm_hour, &when.tm_min, &when.tm_sec) == 6) {
        when.tm_year -= 1900;
        when.tm_mon -= 1;
        (*current)["time"] = std::to_string(static_cast<long long>(timegm(&when)));
      }
    }
  }
  return finish() && any;
}

}  // namespace sim
