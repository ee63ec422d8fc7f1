#include "core/logo/ascii_logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvel {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The drawing back as rows of "#" and blanks.
std::string Rows(const LogoDrawing& d) {
  std::string rows;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) rows += d.black[static_cast<std::size_t>(y) * d.width + x] ? '#' : ' ';
    rows += '\n';
  }
  return rows;
}

// gammu 1.42's `--copybitmap aliens.nlm`, the sample logo it ships.
TEST(ReadDrawing, TheRealToolsDrawingPixelForPixel) {
  const std::string text = FileText(TEST_DATA_DIR "/aliens-drawing.txt");
  ASSERT_EQ(text.rfind("Picture, width 72, height 28\n", 0), 0u);
  LogoDrawing drawing;
  ASSERT_TRUE(ReadDrawing(text, drawing));
  EXPECT_EQ(drawing.width, 72);
  EXPECT_EQ(drawing.height, 28);
  // Black exactly where the drawing has "#": the rows come back as printed.
  EXPECT_EQ(Rows(drawing), text.substr(text.find('\n') + 1));
  EXPECT_EQ(std::count(drawing.black.begin(), drawing.black.end(), true), std::count(text.begin(), text.end(), '#'));
  EXPECT_FALSE(drawing.black[2 * 72 + 19]) << "the first blank of the third row";
  EXPECT_TRUE(drawing.black[27 * 72 + 71]);

  // The fixed-position reader wants carriage returns, which today's tool
  // does not print.
  std::vector<bool> black;
  EXPECT_FALSE(DecodeLogo(text, kOperatorShape, black));
}

TEST(ReadDrawing, ShortRowsLineEndsAndBrokenDrawings) {
  struct Case {
    const char* what;
    std::string text;
    bool read;
    std::string rows;  // as Rows() gives them back
  };
  const Case cases[] = {
      {"plain", "Picture, width 3, height 2\n# #\n ##\n", true, "# #\n ##\n"},
      {"no final line feed", "Picture, width 3, height 2\n# #\n ##", true, "# #\n ##\n"},
      {"short rows are white at their end", "Picture, width 3, height 2\n#\n\n", true, "#  \n   \n"},
      {"long rows are cut", "Picture, width 2, height 1\n ####\n", true, " #\n"},
      {"carriage returns are no pixels", "Picture, width 2, height 2\r\n#\r\n##\r\n", true, "# \n##\n"},
      {"rows past the height are ignored", "Picture, width 1, height 1\n#\n#\n", true, "#\n"},
      {"a row missing", "Picture, width 2, height 3\n##\n##\n", false, ""},
      {"no rows at all", "Picture, width 2, height 1", false, ""},
      {"another first line", "Logo, width 2, height 1\n##\n", false, ""},
      {"more on the first line", "Picture, width 2, height 1 x\n##\n", false, ""},
      {"a size of zero", "Picture, width 0, height 1\n\n", false, ""},
      {"a size larger than the text could draw", "Picture, width 99999, height 99999\n#\n", false, ""},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    LogoDrawing drawing;
    drawing.width = 5;  // a failed read leaves nothing of an earlier one
    EXPECT_EQ(ReadDrawing(c.text, drawing), c.read) << c.what;
    EXPECT_EQ(Rows(drawing), c.rows) << c.what;
    if (!c.read) {
      EXPECT_TRUE(drawing.black.empty()) << c.what;
    }
  }
}

TEST(PlaceLogo, LargestWholeScaleCentred) {
  struct Case {
    int logoWidth, logoHeight, areaWidth, areaHeight;
    int scale, x, y;
  };
  const Case cases[] = {
      {72, 28, 72, 28, 1, 0, 0},      // exactly
      {72, 28, 143, 100, 1, 35, 36},  // one short of twice as wide
      {72, 28, 144, 56, 2, 0, 0},     // twice both ways
      {72, 28, 300, 60, 2, 78, 2},    // the height decides
      {72, 28, 150, 200, 2, 3, 72},   // the width decides
      {84, 48, 400, 300, 4, 32, 54},  // a startup logo
      {72, 14, 71, 100, 0, 0, 0},     // too narrow
      {72, 14, 100, 13, 0, 0, 0},     // too low
      {0, 14, 100, 100, 0, 0, 0},     // no logo
      {72, 14, -5, 100, 0, 0, 0},     // no area
  };
  for (const Case& c : cases) {
    const LogoPlacement p = PlaceLogo(c.logoWidth, c.logoHeight, c.areaWidth, c.areaHeight);
    const std::string what = std::to_string(c.logoWidth) + "x" + std::to_string(c.logoHeight) + " in " +
                             std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight);
    EXPECT_EQ(p.scale, c.scale) << what;
    EXPECT_EQ(p.x, c.x) << what;
    EXPECT_EQ(p.y, c.y) << what;
  }
}

}  // namespace
}  // namespace quorvel
