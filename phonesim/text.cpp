// Text and moments as the tool's files carry them: UTF-16 code units, as
// bytes (big end first) or as hexadecimal digits, to and from UTF-8; times
// in UTC.
#include <cstdio>
#include <ctime>

#include "sim.h"

namespace sim {

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands
// for U+FFFD.
std::vector<unsigned> Utf16Units(const std::string& text) {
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

namespace {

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

}  // namespace

std::string HexOfUnits(const std::vector<unsigned>& units) {
  std::string hex;
  char four[5];
  for (unsigned unit : units) {
    std::snprintf(four, sizeof four, "%04X", unit & 0xFFFF);
    hex += four;
  }
  return hex;
}

bool FromHexUtf16(const std::string& hex, std::string& text) {
  if (hex.size() % 4 != 0) return false;
  std::vector<unsigned> units;
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    unsigned unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = hex[i + k];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<unsigned>(digit);
    }
    units.push_back(unit);
  }
  text = Utf8OfUnits(units);
  return true;
}

std::string Utf8OfUnits(const std::vector<unsigned>& units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    unsigned code = units[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (code >= 0xD800 && code < 0xE000)
      code = 0xFFFD;
    PutUtf8(text, code);
  }
  return text;
}

std::string HexUtf16(const std::string& text) { return HexOfUnits(Utf16Units(text)); }

std::string Utf16Be(const std::string& text) {
  std::string bytes;
  for (unsigned unit : Utf16Units(text)) {
    bytes += static_cast<char>(unit >> 8 & 0xFF);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

bool FromUtf16(const std::string& in, std::string& out) {
  if (in.size() % 2) return false;
  std::vector<unsigned> units;
  for (std::size_t i = 0; i < in.size(); i += 2)
    units.push_back(static_cast<unsigned char>(in[i]) << 8 | static_cast<unsigned char>(in[i + 1]));
  out += Utf8OfUnits(units);
  return true;
}

std::string UtcStamp(long long when) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm parts{};
  char text[32];
  if (!gmtime_r(&t, &parts) || std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts) == 0) return {};
  return text;
}

bool FromUtcStamp(const std::string& text, long long& when) {
  if (text.size() < 15 || text[8] != 'T') return false;
  long date = 0, time = 0;
  if (!Number(text.substr(0, 8), date) || !Number(text.substr(9, 6), time)) return false;
  std::tm parts{};
  parts.tm_year = static_cast<int>(date / 10000) - 1900;
  parts.tm_mon = static_cast<int>(date / 100 % 100) - 1;
  parts.tm_mday = static_cast<int>(date % 100);
  parts.tm_hour = static_cast<int>(time / 10000);
  parts.tm_min = static_cast<int>(time / 100 % 100);
  parts.tm_sec = static_cast<int>(time % 100);
  if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
      parts.tm_min > 59 || parts.tm_sec > 60)
    return false;
  when = static_cast<long long>(timegm(&parts));
  return true;
}

}  // namespace sim
