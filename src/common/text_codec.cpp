/*
 * Converts between UTF-8, code points and UTF-16, with UTF-16 given either as raw bytes or as four
 * hexadecimal digits per unit. Two private readers each take one UTF-8 sequence. StrictSequence
 * rejects anything invalid and backs DecodeUtf8's strict mode and IsUtf8. LenientSequence always
 * moves forward and backs the lenient mode and Utf16Units. Decoding UTF-16 passes every unit
 * through a Utf16ToUtf8 sink, which keeps a waiting high surrogate between calls, so Finish must
 * come after the last Add. Encoding runs the other way, through Utf16Units and then HexOfUnits.
 */
#include "common/text_codec.h"

namespace quorvel::common {

namespace {

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// DecodeHexUtf16 takes as failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lead bytes C0, C1 and F5 to FF are rejected at once; `min` catches the remaining overlong forms.
// Example: C3 A9 gives code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so the
// length is 2. E0 80 80 gives 0, below 0x800, and returns 0.
std::size_t StrictSequence(std::string_view s, std::size_t at, char32_t& code) {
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
  // A sequence cut off by the end of the view counts as invalid, so nothing past the end is read.
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Returns 1 with U+FFFD for a stray continuation byte, an F8 to FF lead, or a sequence that is cut
// short or broken by a non-continuation byte, so the caller resumes at the very next byte. No
// minimum is checked, so C0 80 gives code 0 with length 2.
std::size_t LenientSequence(std::string_view s, std::size_t at, char32_t& code) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  std::size_t length = 1;
  if (c < 0x80) {
    code = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0)
    length = 2, code = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    length = 3, code = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    length = 4, code = c & 0x07;
  else
    length = 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= s.size() || (static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) {
      length = 0;
      break;
    }
    code = code << 6 | (static_cast<unsigned char>(s[at + k]) & 0x3F);
  }
  if (length == 0) {
    code = 0xFFFD;
    return 1;
  }
  // The full length is still consumed here, so a surrogate or an oversized value becomes a single
  // U+FFFD rather than one per byte.
  if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
  return length;
}

}  // namespace

// Example: U+20AC is below 0x10000, so it takes three bytes: 0xE0 | 0x2 = 0xE2, 0x80 | 0x02 = 0x82
// and 0x80 | 0x2C = 0xAC.
void AppendUtf8(std::string& out, char32_t code) {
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

std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code, Utf8Reading reading) {
  return reading == Utf8Reading::kStrict ? StrictSequence(s, at, code) : LenientSequence(s, at, code);
}

bool IsUtf8(std::string_view bytes) {
  char32_t code;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = StrictSequence(bytes, i, code);
    if (!length) return false;
    i += length;
  }
  return true;
}

// A high surrogate waits in high_, where 0 means none, since 0 is never a high surrogate. D83D
// followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate followed by
// anything but a low one is written as U+FFFD, and the new unit is then read afresh, so it is not
// lost.
void Utf16ToUtf8::Add(unsigned unit) {
  if (high_) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    AppendUtf8(out_, 0xFFFD);
    high_ = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF)
    high_ = unit;
  else
    AppendUtf8(out_, unit);  // a lone low surrogate becomes U+FFFD there
}

void Utf16ToUtf8::Finish() {
  if (high_) AppendUtf8(out_, 0xFFFD);
  high_ = 0;
}

// Units added before a bad digit stay appended, which is why `out` is left unspecified when this
// returns false.
bool DecodeHexUtf16(std::string_view hex, std::string& out) {
  if (hex.size() % 4 != 0) return false;
  out.reserve(out.size() + hex.size() / 4);
  Utf16ToUtf8 sink(out);
  // Each group of four digits is one unit, most significant digit first: "0048" gives 0x48.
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

// With littleEndian, the bytes 48 00 form 0x0048; big-endian input reads 00 48 to the same unit.
// The size check comes before anything is appended.
bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  out.reserve(out.size() + bytes.size() / 2);
  Utf16ToUtf8 sink(out);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    sink.Add(littleEndian ? second << 8 | first : first << 8 | second);
  }
  sink.Finish();
  return true;
}

// Code points come from the lenient reader, so invalid bytes become U+FFFD units and the loop
// always advances. U+1F600 minus 0x10000 is 0xF600, which splits into 0xD800 + 0x3D = D83D and
// 0xDC00 + 0x200 = DE00.
std::vector<unsigned> Utf16Units(std::string_view utf8) {
  std::vector<unsigned> units;
  char32_t code;
  for (std::size_t i = 0; i < utf8.size();) {
    i += LenientSequence(utf8, i, code);
    if (code >= 0x10000) {
      units.push_back(0xD800 + ((code - 0x10000) >> 10));
      units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units.push_back(code);
    }
  }
  return units;
}

// Each unit gives its digits from bit 12 down to bit 0, so 0x48 becomes "0048".
std::string HexOfUnits(const std::vector<unsigned>& units) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(units.size() * 4);
  for (unsigned unit : units)
    for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(unit >> shift) & 0xF];
  return hex;
}

std::string EncodeHexUtf16(std::string_view utf8) { return HexOfUnits(Utf16Units(utf8)); }

}  // namespace quorvel::common
