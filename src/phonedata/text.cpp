/*
 * Text helpers for phone data: decoding UTF-16 (as hex or as raw bytes) into UTF-8, checking and
 * repairing UTF-8, folding case for search, parsing the tool's UTC times, formatting times and
 * making control bytes visible. The decoders feed units through a sink that pairs surrogates and
 * replaces stray halves with U+FFFD. Case folding lowers ASCII directly and other code points
 * through a fixed UTF-8 locale, so the result does not follow the process locale.
 */
#include "phonedata/text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <ctime>

namespace quorvel::phonedata {

namespace {

// The value of one hex digit in either case, or -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Joins surrogate pairs of a stream of UTF-16 units into UTF-8.
class Utf16Sink {
 public:
  explicit Utf16Sink(std::string& out) : out_(out) {}
  void Add(unsigned unit) {
    if (high_) {
      // A low surrogate after a high one combines: D83D then DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600.
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
        high_ = 0;
        return;
      }
      // A high surrogate followed by anything else becomes U+FFFD, and the new unit is then
      // handled on its own.
      AppendUtf8(out_, 0xFFFD);
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else
      AppendUtf8(out_, unit);  // a lone low surrogate becomes U+FFFD there
  }
  void Finish() {
    // A high surrogate left at the end of the input becomes U+FFFD.
    if (high_) AppendUtf8(out_, 0xFFFD);
    high_ = 0;
  }

 private:
  std::string& out_;
  unsigned high_ = 0;
};

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when
// none starts there.
std::size_t Utf8Sequence(std::string_view s, std::size_t at, char32_t& code) {
  const unsigned char b = static_cast<unsigned char>(s[at]);
  std::size_t length;
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2, code = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, code = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
  // surrogates.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The C library's character tables for UTF-8, which glibc builds in: the
// same case mapping whatever locale the process runs in.
locale_t Utf8Tables() {
  static const locale_t tables = [] {
    // Falls back to the plain C locale when C.UTF-8 cannot be made. The static makes one locale
    // for the whole process; when both fail it is null and Lower returns non-ASCII code points
    // unchanged.
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return tables;
}

char32_t Lower(char32_t code) {
  // ASCII is lowered by hand, so it folds even without the locale tables: 'Q' (0x51) becomes 'q'
  // (0x71).
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  const locale_t tables = Utf8Tables();
  return tables ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), tables)) : code;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
  // Surrogates and values past U+10FFFF are written as U+FFFD.
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool DecodeHexUtf16(std::string_view hex, std::string& out) {
  // Each UTF-16 unit is four hex digits. A length that is not a multiple of 4 fails before
  // anything is appended. A non-hex digit fails after the units before it are already in `out`.
  if (hex.size() % 4 != 0) return false;
  out.reserve(out.size() + hex.size() / 4);
  Utf16Sink sink(out);
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    unsigned unit = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const int digit = HexDigit(hex[i + j]);
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<unsigned>(digit);
    }
    sink.Add(unit);
  }
  sink.Finish();
  return true;
}

bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::string& out) {
  // An odd byte count fails before anything is appended.
  if (bytes.size() % 2 != 0) return false;
  out.reserve(out.size() + bytes.size() / 2);
  Utf16Sink sink(out);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    // Little endian puts the low byte first: bytes 41 00 give unit 0x0041.
    sink.Add(littleEndian ? second << 8 | first : first << 8 | second);
  }
  sink.Finish();
  return true;
}

bool IsUtf8(std::string_view bytes) {
  char32_t code;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Sequence(bytes, i, code);
    if (!length) return false;
    i += length;
  }
  return true;
}

std::string AsUtf8(std::string_view bytes) {
  // Valid UTF-8 is kept as it is. Anything else is read as Latin-1, each byte becoming its own
  // code point: byte E9 becomes C3 A9.
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  AppendFolded(out, utf8);
  return out;
}

void AppendFolded(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  char32_t code;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8Sequence(utf8, i, code);
    // Bytes that start no valid sequence are copied unchanged, one at a time, so folding drops
    // nothing; ASCII stays one byte.
    if (!length) {
      out += utf8[i++];
    } else if (length == 1) {
      out += static_cast<char>(Lower(code));
      ++i;
    } else {
      AppendUtf8(out, Lower(code));
      i += length;
    }
  }
}

bool ParseToolTime(std::string_view text, std::int64_t& secondsSinceEpoch) {
  // The trailing Z is optional; what remains must be exactly YYYYMMDDTHHMMSS.
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  if (text.size() != 15 || text[8] != 'T') return false;
  int field[6];
  const std::size_t starts[6] = {0, 4, 6, 9, 11, 13}, lengths[6] = {4, 2, 2, 2, 2, 2};
  for (int f = 0; f < 6; ++f) {
    field[f] = 0;
    for (std::size_t i = 0; i < lengths[f]; ++i) {
      const char c = text[starts[f] + i];
      if (c < '0' || c > '9') return false;
      field[f] = field[f] * 10 + (c - '0');
    }
  }
  const int year = field[0], month = field[1], day = field[2];
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The day is checked against the month's length, with February getting 29 in leap years; a
  // seconds value of 60 allows a leap second.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) return false;
  if (field[3] > 23 || field[4] > 59 || field[5] > 60) return false;
  // Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
  const int y = year - (month <= 2);
  // Counts years from March, so the leap day falls last. For 1970-01-01: y=1969, era=4, yoe=369,
  // doy=306, doe=135080, days=584388+135080-719468=0.
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  // Whole days plus the clock fields; no zone shift, as the text is UTC.
  secondsSinceEpoch = days * 86400 + field[3] * 3600 + field[4] * 60 + field[5];
  return true;
}

std::string LocalDisplayTime(std::int64_t secondsSinceEpoch) {
  const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  char text[32];
  // Uses the local time zone through localtime_r; empty text when conversion fails.
  if (!localtime_r(&when, &local) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local)) return {};
  return text;
}

// Same format as LocalDisplayTime, but the seconds are broken down with gmtime_r, so no time zone
// shift is applied.
std::string ClockDisplayTime(std::int64_t clockSeconds) {
  const std::time_t when = static_cast<std::time_t>(clockSeconds);
  std::tm fields{};
  char text[32];
  if (!gmtime_r(&when, &fields) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &fields)) return {};
  return text;
}

std::string VisibleControls(std::string_view text) {
  const auto hidden = [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Control bytes other than tab, newline and carriage return count as hidden, and DEL does too.
    return (b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F;
  };
  // Text with nothing hidden is returned unchanged.
  if (std::none_of(text.begin(), text.end(), hidden)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (!hidden(c))
      out += c;
    else
      AppendUtf8(out, c == 0x7F ? char32_t{0x2421} : char32_t{0x2400} + static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace quorvel::phonedata
