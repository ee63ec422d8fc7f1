/*
 * Tests how a tool's output becomes pane text. ReadShownLines splits a stream into lines of at
 * most 1022 bytes and by default stops after a hundred. CountRemainingLines counts what that
 * reader would still give, and ReadPaneLines joins the two into the shown lines plus a total.
 * DecodeToolText and ComposePaneText then turn the bytes into the pane's string for each system.
 * The same tests also check FirstLineOf on a real file, and DecodeLogo, which reads pixels at
 * fixed offsets after the first carriage return. Every stream test reads from the start of a
 * temporary file made by FileWith.
 */
#include "core/engine/output_lines.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Writes the bytes to an anonymous temporary file and rewinds it, so the reader under test starts
// at the first byte. The unique_ptr closes the file, and closing also removes it.
File FileWith(const std::string& bytes) {
  File f(std::tmpfile(), std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  std::rewind(f.get());
  return f;
}

// Reads with the default line limit; the file is closed when the helper returns.
std::vector<std::string> Lines(const std::string& bytes) {
  File f = FileWith(bytes);
  return ReadShownLines(f.get());
}

TEST(ReadShownLines, LineEndsAreRemovedOnceAndLastLineNeedsNone) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only one CR directly before the line feed, or at the very end, is dropped: a lone inner CR
  // stays, and "double\r\r\n" keeps one. An embedded NUL stays inside its line, so the reader does
  // not stop at it.
  const Case cases[] = {
      {"", {}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"last without end", {"last without end"}},
      {"cr at end\r", {"cr at end"}},
      {"inner\rcr\n", {"inner\rcr"}},
      {"\n\n", {"", ""}},
      {"double\r\r\n", {"double\r"}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << "input: " << c.bytes;
}

TEST(ReadShownLines, LongLinesComeInPiecesOf1022) {
  const std::string line(2500, 'x');
  // 2500 bytes come back as 1022 + 1022 + 456. The line feed ends the last piece and is not part
  // of it.
  const auto lines = Lines(line + "\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 1022u);
  EXPECT_EQ(lines[1].size(), 1022u);
  EXPECT_EQ(lines[2].size(), 456u);

  // A piece cut at the limit right before the line feed leaves an empty line.
  const auto exact = Lines(std::string(1022, 'y') + "\nz");
  // The first piece ends after 1022 bytes of y, so the next read starts at the line feed and
  // returns an empty line before z.
  EXPECT_EQ(exact, (std::vector<std::string>{std::string(1022, 'y'), "", "z"}));
}

TEST(ReadShownLines, StopsAfterHundredLinesAndReadsNoFurther) {
  std::string bytes;
  for (int i = 1; i <= 250; ++i) bytes += "line " + std::to_string(i) + "\n";
  File f = FileWith(bytes);
  const auto lines = ReadShownLines(f.get());
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), "line 1");
  EXPECT_EQ(lines.back(), "line 100");
  EXPECT_EQ(std::ftell(f.get()), static_cast<long>(bytes.find("line 101")));

  // A huge output costs only what is shown: 100 pieces.
  File big = FileWith(std::string(8 << 20, 'b'));
  EXPECT_EQ(ReadShownLines(big.get()).size(), 100u);
  // With no line feed in 8 MiB, each shown line is one full piece, so 100 × 1022 = 102200 bytes
  // are read and the rest stays unread.
  EXPECT_EQ(std::ftell(big.get()), 100L * 1022);
}

TEST(DecodeToolText, Utf8AsSuchOtherBytesAsLatin1) {
  EXPECT_EQ(DecodeToolText("plain"), "plain");
  EXPECT_EQ(DecodeToolText("Gr\xC3\xBC\xC3\x9F"
                           "e \xF0\x9F\x98\x80"),
            wxString::FromUTF8("Grüße 😀"));
  // 0xFF and 0xFE cannot start UTF-8, so each byte becomes the Latin-1 character of the same
  // value.
  EXPECT_EQ(DecodeToolText("abc\xff\xfe"), wxString::FromUTF8("abcÿþ"));
  // A sequence cut short keeps the valid text around it.
  EXPECT_EQ(DecodeToolText("ok \xE2\x82 end"), wxString::FromUTF8("ok â\u0082 end"));
  // Overlong forms and surrogates are not UTF-8.
  EXPECT_EQ(DecodeToolText("\xC0\xAF").length(), 2u);
  // ED A0 80 would encode a surrogate, so each of its three bytes becomes a character of its own,
  // just as C0 AF gives two.
  EXPECT_EQ(DecodeToolText("\xED\xA0\x80").length(), 3u);
  const wxString withNul = DecodeToolText(std::string("a\0b", 3));
  ASSERT_EQ(withNul.length(), 3u);
  // A NUL byte comes back as one U+FFFD, and the text after it is kept.
  EXPECT_EQ(withNul[1], wxUniChar(0xFFFD));
  EXPECT_EQ(withNul[2], 'b');
}

TEST(ComposePaneText, LinuxKeepsLinesAndEndsThemWithLineFeed) {
  const OsFacts onLinux = OsFactsFrom("Linux 6.1 x86_64");
  // Each line gets a line feed, an empty line included. No lines give an empty string, not a lone
  // line feed.
  EXPECT_EQ(ComposePaneText({"one", "", "three"}, onLinux), "one\n\nthree\n");
  EXPECT_EQ(ComposePaneText({}, onLinux), "");
}

TEST(ComposePaneText, ElsewhereLinesLoseTheirLastCharacter) {
  const OsFacts windows = OsFactsFrom("Windows 10 (build 19045), 64-bit edition");
  // Off Linux, each line drops its last character before CR LF is added: "one" gives "on", "x"
  // gives an empty line, and an empty line stays empty.
  EXPECT_EQ(ComposePaneText({"one", "", "x"}, windows), "on\r\n\r\n\r\n");
  // The last character, not the last byte.
  EXPECT_EQ(ComposePaneText({"\xC3\xBC\xC3\xBC"}, windows), wxString::FromUTF8("ü\r\n"));
}

TEST(FirstLineOf, ReadsOnlyTheFirstLine) {
  char path[] = "/tmp/firstlineXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The first line ends in CR LF, and both are left out of the result.
  const std::string text = "Gammu 1.42.0\r\nsecond\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  EXPECT_EQ(FirstLineOf(path), "Gammu 1.42.0");
  std::remove(path);
  // Once the file is gone, the answer is an empty string.
  EXPECT_EQ(FirstLineOf(path), "");
}

}  // namespace
}  // namespace quorvel

#include "core/logo/ascii_logo.h"

namespace quorvel {
namespace {

// A drawing as the tool prints it: a first line, then rows ended by CR LF.
std::string Drawing(const std::vector<std::string>& rows, const std::string& first = "Logo") {
  // The first line ends in CR LF like every row, so the decoder's first carriage return is the end
  // of that first line.
  std::string text = first + "\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

// Lists black pixels as (x, y) from the top row down and from left to right in each row. That
// order is what the tests index.
std::vector<std::pair<int, int>> BlackPixels(const std::vector<bool>& black, const LogoShape& shape) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x)
      if (black[y * shape.width + x]) pixels.emplace_back(x, y);
  return pixels;
}

TEST(DecodeLogo, NeedsAHundredCharactersAfterTheFirstCarriageReturn) {
  std::vector<bool> black;
  // 99 characters are too few: the read fails and leaves no black pixel.
  EXPECT_FALSE(DecodeLogo("x\r" + std::string(99, '#'), kStartupShape, black));
  EXPECT_TRUE(BlackPixels(black, kStartupShape).empty());
  // Counting the first CR as position 0, pixel (x, y) of the startup shape is read at position 2 +
  // 86 y + x, where 86 is 84 pixels plus CR LF. Positions 86 and 87 are skipped, so 100 characters
  // fill 84 pixels of row 0 and 13 of row 1.
  EXPECT_TRUE(DecodeLogo("x\r" + std::string(100, '#'), kStartupShape, black));
  // 100 characters: positions 2 to 85 of the first row, 88 to 100 of the second.
  EXPECT_EQ(BlackPixels(black, kStartupShape).size(), 84u + 13u);
  EXPECT_FALSE(DecodeLogo("", kStartupShape, black));
  EXPECT_FALSE(DecodeLogo(std::string(5000, '#'), kStartupShape, black)) << "no carriage return at all";
  // Rows ended by line feeds alone contain no CR, so this drawing is refused too.
  std::string lineFeeds = "Logo\n";
  for (int y = 0; y < 48; ++y) lineFeeds += std::string(84, '#') + "\n";
  EXPECT_FALSE(DecodeLogo(lineFeeds, kStartupShape, black));
}

TEST(DecodeLogo, ReadsFixedPositionsOnly) {
  std::vector<bool> black;
  // The left column.
  EXPECT_TRUE(DecodeLogo(Drawing(std::vector<std::string>(48, "#" + std::string(83, ' ')), "x"), kStartupShape, black));
  const auto left = BlackPixels(black, kStartupShape);
  ASSERT_EQ(left.size(), 48u);
  for (int y = 0; y < 48; ++y) EXPECT_EQ(left[y], std::make_pair(0, y));

  // A "#" in the first line, or on the line feeds before the first two rows.
  std::string text = "#first#\r" + std::string(200, ' ');
  // text[7] is the CR, so text[8] is position 1 and text[94] is position 87. Both are line-feed
  // slots and map to no pixel.
  text[8 + 0] = '#';   // position 1
  text[8 + 86] = '#';  // position 87
  EXPECT_TRUE(DecodeLogo(text, kStartupShape, black));
  EXPECT_TRUE(BlackPixels(black, kStartupShape).empty());

  // Rows of 83 characters do not realign: text row r's "#" sits 85 * r bytes
  // on, so it lands where y * 86 + x = 85 * r: rows 1 and 2 fall outside the
  // picture, then the column walks left one pixel a row.
  std::vector<std::string> rows(48, "#" + std::string(82, ' '));
  // Counting the pixels: row 0 gives (0, 0); offsets 85 and 170 give x of 85 and 84, beyond the
  // width; rows 3 to 47 give 45 more. That makes 46 in all, the last at 85 × 47 = 3995 = 46 × 86 +
  // 39.
  EXPECT_TRUE(DecodeLogo(Drawing(rows), kStartupShape, black));
  const auto skewed = BlackPixels(black, kStartupShape);
  ASSERT_EQ(skewed.size(), 46u);
  EXPECT_EQ(skewed[0], std::make_pair(0, 0));
  EXPECT_EQ(skewed[1], std::make_pair(83, 2));
  EXPECT_EQ(skewed[2], std::make_pair(82, 3));
  EXPECT_EQ(skewed.back(), std::make_pair(39, 46));

  // More rows than the picture: only the first 48 are read.
  EXPECT_TRUE(DecodeLogo(Drawing(std::vector<std::string>(60, std::string(84, '#'))), kStartupShape, black));
  // Only the first 48 rows are read, so all 84 × 48 pixels are black and the 12 rows after them
  // change nothing.
  EXPECT_EQ(BlackPixels(black, kStartupShape).size(), 84u * 48u);

  // The operator shape: 14 rows of 72, stride 74.
  EXPECT_TRUE(DecodeLogo(Drawing(std::vector<std::string>(20, std::string(71, ' ') + "#")), kOperatorShape, black));
  const auto right = BlackPixels(black, kOperatorShape);
  ASSERT_EQ(right.size(), 14u);
  EXPECT_EQ(right.back(), std::make_pair(71, 13));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

std::string Numbered(int count, const std::string& last = "\n") {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + (i < count ? "\n" : last);
  return bytes;
}

TEST(CountRemainingLines, CountsWhatReadLineWouldGive) {
  // The block cases put a line, a line feed or a full piece right at a 65536-byte boundary.
  const std::size_t block = 1 << 16;
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t lines;
  };
  // A lone CR ends no line. A piece of exactly 1022 bytes followed by its line feed is followed by
  // an empty line, but a full piece at the end of input adds none, so 2044 bytes count as 2. The
  // last block case is block - 1022 empty lines, a full piece ending at the boundary, and the
  // empty line from the line feed after it: block - 1022 + 2.
  const Case cases[] = {
      {"empty", "", 0},
      {"one without line feed", "a", 1},
      {"one with", "a\n", 1},
      {"last line without line feed", "a\nb", 2},
      {"ending in a line feed", "a\nb\n", 2},
      {"empty lines", "\n\n\n", 3},
      {"CR LF", "a\r\nb\r\n", 2},
      {"a carriage return alone ends no line", "a\rb\r", 1},
      {"a long line in pieces", std::string(2500, 'x') + "\n", 3},
      {"a piece full right before its line feed", std::string(1022, 'y') + "\nz", 3},
      {"a piece full at the end", std::string(2044, 'y'), 2},
      {"a line across two blocks", std::string(block - 3, '\n') + "abcdef\n", block - 3 + 1},
      {"a line feed last in a block", std::string(block, '\n') + "z", block + 1},
      {"a full piece ending at the block's end", std::string(block - 1022, '\n') + std::string(1022, 'p') + "\n",
       block - 1022 + 2},
      {"100 lines", Numbered(100), 100},
      {"101 lines, the last without line feed", Numbered(101, ""), 101},
  };
  for (const Case& c : cases) {
    File f = FileWith(c.bytes);
    // Each case is counted on one copy and read on a fresh copy with no line limit, so the count
    // must equal the number of lines the reader returns.
    EXPECT_EQ(CountRemainingLines(f.get()), c.lines) << c.what;
    File again = FileWith(c.bytes);
    EXPECT_EQ(ReadShownLines(again.get(), static_cast<std::size_t>(-1)).size(), c.lines) << c.what;
  }
}

TEST(ReadPaneLines, ShowsAHundredAndCountsTheRest) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t shown, total;
    const char* note;
  };
  const Case cases[] = {
      {"nothing", "", 0, 0, ""},
      {"a few", Numbered(3), 3, 3, ""},
      {"exactly 100", Numbered(100), 100, 100, ""},
      {"exactly 100, the last without line feed", Numbered(100, ""), 100, 100, ""},
      {"101", Numbered(101), 100, 101, "100 of 101 lines shown: Save output keeps them all"},
      {"101, the last without line feed", Numbered(101, ""), 100, 101,
       "100 of 101 lines shown: Save output keeps them all"},
      {"100 and an empty line", Numbered(100) + "\n", 100, 101, "100 of 101 lines shown: Save output keeps them all"},
      {"656", Numbered(656), 100, 656, "100 of 656 lines shown: Save output keeps them all"},
      {"one line of 100 pieces and a bit", std::string(102201, 'l'), 100, 101,
       "100 of 101 lines shown: Save output keeps them all"},
  };
  for (const Case& c : cases) {
    File f = FileWith(c.bytes);
    const PaneLines pane = ReadPaneLines(f.get());
    EXPECT_EQ(pane.shown.size(), c.shown) << c.what;
    EXPECT_EQ(pane.total, c.total) << c.what;
    EXPECT_EQ(MoreLinesNote(pane.shown.size(), pane.total), c.note) << c.what;
  }
  // The shown lines are the first hundred, not the last.
  File f = FileWith(Numbered(656));
  const PaneLines pane = ReadPaneLines(f.get());
  EXPECT_EQ(pane.shown.back(), "line 100");

  // A large answer is counted to its end, its one long line in pieces.
  File big = FileWith(std::string(8 << 20, 'b') + "\n");
  // 8388608 bytes plus the line feed, in pieces of 1022: 8209 pieces, the last holding 32 bytes
  // and the line feed.
  EXPECT_EQ(ReadPaneLines(big.get()).total, (std::size_t{8 << 20} + 1 + 1021) / 1022);
}

}  // namespace
}  // namespace quorvel
