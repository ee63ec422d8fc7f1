#pragma once
// Text as the tool's files carry it: code points to and from UTF-8, and
// UTF-16 code units as bytes or as hexadecimal digits, four a unit
// ("0048006F" is "Ho"). Standard library only, so the program and the
// phone simulator decode and encode alike whatever locale they run in.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::common {

// Appends the UTF-8 of one code point; a surrogate or a value beyond
// U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// How a UTF-8 sequence is taken. kStrict: only valid UTF-8 (no overlong
// form, no surrogate, nothing beyond U+10FFFF). kLenient: any lead byte
// with its continuation bytes, overlong forms included, gives its value (a
// surrogate or one beyond U+10FFFF gives U+FFFD over the whole sequence),
// and a byte that starts no sequence stands for U+FFFD alone.
enum class Utf8Reading { kStrict, kLenient };

// The sequence starting at `at` (< s.size()): its length and, in `code`,
// its code point. Strict: 0 when no valid sequence starts there. Lenient:
// always at least 1.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code, Utf8Reading reading = Utf8Reading::kStrict);

// True when `bytes` are valid UTF-8.
bool IsUtf8(std::string_view bytes);

// Joins surrogate pairs of a stream of UTF-16 units into UTF-8, appended to
// `out`; a lone surrogate becomes U+FFFD.
class Utf16ToUtf8 {
 public:
  explicit Utf16ToUtf8(std::string& out) : out_(out) {}
  void Add(unsigned unit);
  // Ends the stream: a high surrogate left waiting becomes U+FFFD.
  void Finish();

 private:
  std::string& out_;
  unsigned high_ = 0;
};

// UTF-16 code units as hexadecimal digits, appended to `out` as UTF-8.
// False (and `out` unspecified) when `hex` has a character that is no
// hexadecimal digit or a count of digits that is no multiple of 4.
bool DecodeHexUtf16(std::string_view hex, std::string& out);

// UTF-16 bytes appended to `out` as UTF-8, big end first unless
// `littleEndian`; false (and `out` unchanged) when the count of bytes is
// odd.
bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::string& out);

// UTF-8 (read leniently) as UTF-16 code units, a pair of surrogates for a
// code point beyond U+FFFF.
std::vector<unsigned> Utf16Units(std::string_view utf8);
// Code units as four upper-case hexadecimal digits each.
std::string HexOfUnits(const std::vector<unsigned>& units);
// The two together: UTF-8 as the tool's hexadecimal UTF-16.
std::string EncodeHexUtf16(std::string_view utf8);

}  // namespace quorvel::common
