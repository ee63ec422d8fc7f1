// The layer the program and the phone simulator share: INI lines under each
// reader's syntax, the text codecs and the tool's moments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ini_line.h"
#include "common/text_codec.h"
#include "common/tool_time.h"

namespace {

using quorvel::common::HeaderEnd;
using quorvel::common::IniLineParts;
using quorvel::common::IniSyntax;
using Kind = IniLineParts::Kind;

// Going by the cases below, the second value lets '#' start a comment and the third lets an entry
// have an empty key; the defaults take '#' comments, refuse an empty key and end a header at its
// ']'.
const IniSyntax kConfig{};                                       // the tool's configuration
const IniSyntax kWholeHeader{HeaderEnd::kLineEnd, true, false};  // the phone-data files
const IniSyntax kDevice{HeaderEnd::kLineEnd, true, true};        // the simulator's -c reader
const IniSyntax kSemicolonOnly{HeaderEnd::kLineEnd, false, true};

// One line, the syntax to read it under, and the kind and three strings the split must give; parts
// the kind does not fill must come back empty.
struct LineCase {
  const char* line;
  const IniSyntax* syntax;
  Kind kind;
  const char* section;
  const char* key;
  const char* value;
};

// Keys and values lose surrounding blanks, the split is at the first '=' ("a==b" gives "a" and
// "=b"), a ';' after the value stays in it, and an unclosed '[' falls back to an entry.
TEST(CommonIniLine, SplitsEachEdgeCaseAsItsReaderNeeds) {
  const LineCase cases[] = {
      {"", &kConfig, Kind::kBlank, "", "", ""},
      {" \t\r\n", &kConfig, Kind::kBlank, "", "", ""},
      {"; note", &kConfig, Kind::kComment, "", "", ""},
      {"  # note", &kConfig, Kind::kComment, "", "", ""},
      {"# a = b", &kSemicolonOnly, Kind::kEntry, "", "# a", "b"},
      {"#note", &kSemicolonOnly, Kind::kOther, "", "", ""},
      // Blanks inside the brackets are kept: "[ gammu ]" is no [gammu].
      {"[ gammu ]\r\n", &kConfig, Kind::kSection, " gammu ", "", ""},
      {"[gammu] trailing", &kConfig, Kind::kSection, "gammu", "", ""},
      {"[gammu] trailing", &kWholeHeader, Kind::kOther, "", "", ""},
      {"[a]b=c", &kWholeHeader, Kind::kEntry, "", "[a]b", "c"},
      {"[]", &kConfig, Kind::kSection, "", "", ""},
      {"[]", &kWholeHeader, Kind::kSection, "", "", ""},
      {"[", &kWholeHeader, Kind::kOther, "", "", ""},
      {"[no close = 1", &kConfig, Kind::kEntry, "", "[no close", "1"},
      {"[Contacts001]", &kWholeHeader, Kind::kSection, "Contacts001", "", ""},
      {"  Port = /dev/ttyUSB0 ; kept  ", &kConfig, Kind::kEntry, "", "Port", "/dev/ttyUSB0 ; kept"},
      {"a==b", &kConfig, Kind::kEntry, "", "a", "=b"},
      {"key =", &kConfig, Kind::kEntry, "", "key", ""},
      {"= value", &kConfig, Kind::kOther, "", "", ""},
      {"= value", &kDevice, Kind::kEntry, "", "", "value"},
      {"no equals", &kConfig, Kind::kOther, "", "", ""},
      {"Name = \"Zo\xC3\xAB\"", &kWholeHeader, Kind::kEntry, "", "Name", "\"Zo\xC3\xAB\""},
  };
  for (const LineCase& c : cases) {
    // Puts the line into any failure message, so the failing row can be told apart from the
    // others.
    SCOPED_TRACE(c.line);
    const IniLineParts parts = quorvel::common::SplitIniLine(c.line, *c.syntax);
    EXPECT_EQ(parts.kind, c.kind);
    EXPECT_EQ(parts.section, c.section);
    EXPECT_EQ(parts.key, c.key);
    EXPECT_EQ(parts.value, c.value);
  }
}

// The UTF-8 byte-order mark is taken off into mark, and each line keeps whichever end it had:
// "\r\n", a lone "\r", "\n", or none for the last.
TEST(CommonIniLine, SplitsTextKeepingLineEndsAndTheMark) {
  const auto split = quorvel::common::SplitIniText("\xEF\xBB\xBF[a]\r\nb=1\rc=2\nlast");
  EXPECT_EQ(split.mark, "\xEF\xBB\xBF");
  EXPECT_EQ(split.lines, (std::vector<std::string>{"[a]\r\n", "b=1\r", "c=2\n", "last"}));
  EXPECT_EQ(quorvel::common::WithoutLineEnd("b=1\r\n"), "b=1");
  // Only ASCII letters change case; the two bytes of the accented letter pass through as they are.
  EXPECT_EQ(quorvel::common::AsciiLower("PoRt \xC3\x89"), "port \xC3\x89");
  EXPECT_EQ(quorvel::common::AsciiUpper("gammu"), "GAMMU");
}

// A hex string, whether decoding it must succeed, and the UTF-8 it must give when it does.
struct HexCase {
  const char* hex;
  bool ok;
  const char* utf8;
};

// Four hex digits per UTF-16 unit, in either case; an unpaired surrogate becomes U+FFFD without
// failing, so "D83D0041" still yields "A" after it, while a length that is not a multiple of four
// or a non-hex digit fails.
TEST(CommonTextCodec, DecodesHexUtf16) {
  const HexCase cases[] = {
      {"", true, ""},
      {"0048006F", true, "Ho"},
      {"0048006f", true, "Ho"},
      {"010D", true, "\xC4\x8D"},
      {"D83DDE00", true, "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"D83D0041", true,
       "\xEF\xBF\xBD"
       "A"},                           // a high surrogate without its low one
      {"DE00", true, "\xEF\xBF\xBD"},  // a lone low surrogate
      {"D83D", true, "\xEF\xBF\xBD"},  // a high surrogate at the end
      {"004", false, ""},
      {"00G8", false, ""},
  };
  for (const HexCase& c : cases) {
    SCOPED_TRACE(c.hex);
    std::string out;
    EXPECT_EQ(quorvel::common::DecodeHexUtf16(c.hex, out), c.ok);
    // The output is checked only on success.
    if (c.ok) {
      EXPECT_EQ(out, c.utf8);
    }
  }
}

// Encoding has no failure result: each bad UTF-8 sequence becomes FFFD, the overlong C0 AF is read
// as '/', and U+1F600 becomes the pair D83D DE00.
TEST(CommonTextCodec, EncodesHexUtf16ReadingUtf8Leniently) {
  const struct {
    const char* utf8;
    const char* hex;
  } cases[] = {
      {"Ho", "0048006F"},
      {"\xC4\x8D", "010D"},
      {"\xF0\x9F\x98\x80", "D83DDE00"},
      {"\xFF", "FFFD"},              // no sequence starts there
      {"\xC4", "FFFD"},              // cut short
      {"\xC0\xAF", "002F"},          // an overlong form keeps its value
      {"\xED\xA0\x80", "FFFD"},      // an encoded surrogate
      {"\xF7\xBF\xBF\xBF", "FFFD"},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(quorvel::common::EncodeHexUtf16(c.utf8), c.hex);
  }
  // A round trip through both codecs gives back the mixed text unchanged.
  std::string back;
  ASSERT_TRUE(quorvel::common::DecodeHexUtf16(quorvel::common::EncodeHexUtf16("Zo\xC3\xAB \xF0\x9F\x98\x80"), back));
  EXPECT_EQ(back, "Zo\xC3\xAB \xF0\x9F\x98\x80");
}

// AppendUtf8 writes a surrogate code (0xD800) and one past U+10FFFF as U+FFFD, while IsUtf8 is
// strict and rejects overlong, surrogate and cut-short sequences.
TEST(CommonTextCodec, Utf8BothWays) {
  std::string out;
  for (char32_t code :
       {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}, char32_t{0xD800}, char32_t{0x110000}})
    quorvel::common::AppendUtf8(out, code);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(quorvel::common::IsUtf8(out));
  EXPECT_FALSE(quorvel::common::IsUtf8("\xC0\xAF"));  // overlong
  EXPECT_FALSE(quorvel::common::IsUtf8("\xED\xA0\x80"));
  EXPECT_FALSE(quorvel::common::IsUtf8("\xE2\x82"));
  char32_t code = 0;
  // DecodeUtf8 returns how many bytes it used: 3 for the euro sign, 0 for a stray continuation
  // byte, or 1 with U+FFFD when reading leniently.
  EXPECT_EQ(quorvel::common::DecodeUtf8("\xE2\x82\xAC", 0, code), 3u);
  EXPECT_EQ(code, char32_t{0x20AC});
  EXPECT_EQ(quorvel::common::DecodeUtf8("\x80", 0, code), 0u);
  EXPECT_EQ(quorvel::common::DecodeUtf8("\x80", 0, code, quorvel::common::Utf8Reading::kLenient), 1u);
  EXPECT_EQ(code, char32_t{0xFFFD});

  // DecodeUtf16 appends to what the string already holds; false reads big-endian ("\x00H"), true
  // little-endian ("H\x00"), and the odd-length "abc" fails leaving the string untouched.
  std::string bytes = "x";
  EXPECT_TRUE(quorvel::common::DecodeUtf16(std::string("\x00H\x01\x0D", 4), false, bytes));
  EXPECT_EQ(bytes, "xH\xC4\x8D");
  EXPECT_TRUE(quorvel::common::DecodeUtf16(std::string("H\x00", 2), true, bytes));
  EXPECT_EQ(bytes, "xH\xC4\x8DH");
  EXPECT_FALSE(quorvel::common::DecodeUtf16("abc", false, bytes));
  EXPECT_EQ(bytes, "xH\xC4\x8DH");
}

// Moments are eight date digits, 'T', six time digits and an optional 'Z', read as seconds since
// 1970; real days only (2024-02-29 passes, 2023-02-29 fails), and any other shape is rejected.
TEST(CommonToolTime, ParsesAndFormatsTheToolsMoments) {
  const struct {
    const char* text;
    bool ok;
    long long seconds;
  } cases[] = {
      {"19700101T000000Z", true, 0},         {"20261214T101500Z", true, 1797243300},
      {"20261214T101500", true, 1797243300}, {"20240229T000000Z", true, 1709164800},
      {"20230229T000000Z", false, 0},  // no such day
      {"20261314T101500Z", false, 0},        {"20261214T241500Z", false, 0},
      {"20261214 101500Z", false, 0},        {"2026121XT101500Z", false, 0},
      {"20261214T101500ZZ", false, 0},       {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int64_t seconds = -1;
    EXPECT_EQ(quorvel::common::ParseToolTime(c.text, seconds), c.ok);
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds);
      // Formatting always ends in 'Z', so the first fifteen characters plus 'Z' is what a case
      // with or without 'Z' must give back.
      EXPECT_EQ(quorvel::common::FormatToolTime(seconds), std::string(c.text).substr(0, 15) + "Z");
    }
  }
  quorvel::common::ToolTimeFields fields;
  ASSERT_TRUE(quorvel::common::ReadToolTimeFields("20260231T256199", fields));  // digits only: ranges are the caller's
  EXPECT_EQ(fields.month, 2);
  EXPECT_EQ(fields.day, 31);
  EXPECT_EQ(fields.hour, 25);
  EXPECT_EQ(fields.second, 99);
  // One digit more than the shape allows is refused even though all are digits.
  EXPECT_FALSE(quorvel::common::ReadToolTimeFields("20260231T2561990", fields));
  // The display form is year-month-day and hours:minutes, with the seconds dropped.
  EXPECT_EQ(quorvel::common::ClockDisplayTime(1797243300), "2026-12-14 10:15");
}

}  // namespace
