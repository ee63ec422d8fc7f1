#pragma once
// Text as the tool's phone-data files carry it, and the few text operations
// the phone-data tables need. Plain std::string in UTF-8 throughout: no wx
// here, so the readers run the same in the program, the tests and the fuzz
// target, whatever locale the process has (wxGTK sets none).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::phonedata {

// Appends the UTF-8 of one code point; a surrogate or a value beyond
// U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// UTF-16 code units written as hexadecimal digits, four a unit
// ("0048006F" is "Ho"), as UTF-8. Pairs of surrogates join; a lone one
// becomes U+FFFD. False (and `out` unspecified) when `hex` has a character
// that is no hexadecimal digit or a count of digits that is no multiple of 4.
bool DecodeHexUtf16(std::string_view hex, std::string& out);

// UTF-16 bytes as UTF-8, big end first unless `littleEndian`; false when
// the count of bytes is odd.
bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::string& out);

// True when `bytes` are valid UTF-8.
bool IsUtf8(std::string_view bytes);

// Bytes from outside as UTF-8: unchanged when they are valid UTF-8, else
// each byte as its Latin-1 character (the 8-bit form of the tool's backup
// follows the locale it ran in).
std::string AsUtf8(std::string_view bytes);

// `utf8` as a search compares it: in any script, without regard to case
// (Unicode's full case folding, so "STRASSE" and "straße" meet) or to
// accents and other marks ("Novák" is "novak", "Zoë" is "zoe", "Иванова"
// is "иванова"), compatibility forms taken apart ("ﬁ" is "fi"). ICU does
// the folding, whatever the process's locale. Invalid bytes pass through
// unchanged.
std::string FoldForSearch(std::string_view utf8);
// The same, appended to `out`.
void AppendFoldedForSearch(std::string& out, std::string_view utf8);

// Appends the digits of each run in `utf8` that reads as a phone number
// ("+420 600 123 000" gives "420600123000"), each after `separator`, so a
// search for the digits alone finds the number however it is written.
void AppendDigitRuns(std::string& out, std::string_view utf8, char separator);

// A query word the way cells are searched: its digits alone when it reads
// as a phone number ("+420-600" is "420600"), else the word itself.
std::string_view DigitsOfNumber(std::string_view word, std::string& storage);

// The calendar day of `utcSeconds` (taken in UTC: the tool's dates carry
// no zone) as `locale` writes a date in full ("12. dubna 1985", "12 April
// 1985"); English for no locale. Empty when ICU cannot.
std::string LongDate(std::int64_t utcSeconds, const std::string& locale);

// Comparing texts in the order of a language (Czech puts "Č" after "C"
// and "Ch" after "H", German "Ä" with "A"), through ICU's collator.
class Collation {
 public:
  // `locale` as "cs_CZ", "de", "ru_RU.UTF-8" or the like; empty, "C",
  // "POSIX" or one ICU does not know gives Unicode's common order.
  explicit Collation(const std::string& locale = {});
  // The key `utf8` sorts by: keys compare as bytes in the language's order.
  std::string SortKey(std::string_view utf8) const;
  const std::string& Locale() const { return locale_; }

 private:
  struct Impl;
  std::string locale_;
  std::shared_ptr<const Impl> impl_;
};

// A moment in the tool's files: "20261214T054511Z" (UTC), also without the
// final Z. Returns false for anything else or a date that does not exist.
bool ParseToolTime(std::string_view text, std::int64_t& secondsSinceEpoch);

// "2026-12-14 06:45" in the machine's local time zone, as the tables show a
// moment.
std::string LocalDisplayTime(std::int64_t secondsSinceEpoch);
// The same form of a clock time kept as if it were UTC: the fields as they
// are, in no zone.
std::string ClockDisplayTime(std::int64_t clockSeconds);

// `text` with each control character but tab and line ends shown as its
// visible picture (NUL as U+2400 "␀", U+0001 as "␁", ..., DEL as "␡"):
// a NUL byte from a file would end the text early in a widget, and raw
// control bytes in an exported file confuse the programs that read it.
// Returns `text` unchanged when it holds none.
std::string VisibleControls(std::string_view text);

}  // namespace quorvel::phonedata
