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

#include "common/text_codec.h"
#include "common/tool_time.h"

namespace quorvel::phonedata {

// The codecs every reader of the tool's files shares (and the phone
// simulator with them).
using common::AppendUtf8;
using common::DecodeHexUtf16;
using common::DecodeUtf16;
using common::IsUtf8;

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

// Moments in the tool's form and as the tables show them.
using common::ClockDisplayTime;
using common::LocalDisplayTime;
using common::ParseToolTime;

// `text` with each control character but tab and line ends shown as its
// visible picture (NUL as U+2400 "␀", U+0001 as "␁", ..., DEL as "␡"):
// a NUL byte from a file would end the text early in a widget, and raw
// control bytes in an exported file confuse the programs that read it.
// Returns `text` unchanged when it holds none.
std::string VisibleControls(std::string_view text);

}  // namespace quorvel::phonedata
