#pragma once
// Reading the tool's drawing of a logo: after the first carriage return,
// rows of "#" (black) and other characters (white) at fixed byte positions.
#include <string>
#include <vector>

namespace quorvel {

struct LogoShape {
  int width;
  int height;
  int stride;  // bytes a row takes in the text, its line end included
};

constexpr LogoShape kStartupShape{84, 48, 86};
constexpr LogoShape kOperatorShape{72, 14, 74};

// The logo text: every byte after the first carriage return; empty when
// there is none.
std::string LogoText(const std::string& bytes);

// Pixel (x, y) is black when byte y * stride + x + 1 of the logo text (0-based)
// is "#", whatever line breaks the text actually holds. Returns false, with
// every pixel white, when the logo text is shorter than 100 characters.
bool DecodeLogo(const std::string& bytes, const LogoShape& shape, std::vector<bool>& black);

// The drawing today's tool prints for `--copybitmap FILE`: a first line
// "Picture, width 72, height 28", then one line per pixel row, "#" black and
// blank white, ended by line feeds only (which the fixed-position reader
// above does not take). Returns false, with an empty picture, when the first
// line is not of that form or a row is missing; a short row is white at its
// end, and a carriage return before a line feed is no pixel.
struct LogoDrawing {
  int width = 0;
  int height = 0;
  std::vector<bool> black;  // row by row, top first
};
bool ReadDrawing(const std::string& text, LogoDrawing& drawing);
// The same for a drawing whose first line names another kind of picture
// ("Startup logo, width 84, height 48", "Operator logo, ..."): whatever the
// tool read as a logo.
bool ReadAnyDrawing(const std::string& text, LogoDrawing& drawing);

// Where a logo goes in a preview area: the largest whole number of screen
// pixels per logo pixel (square, so both sides fit) and the offset that
// centres it. Scale 0 and offset 0 when the logo does not fit even at one
// pixel, or a size is not positive.
struct LogoPlacement {
  int scale = 0;
  int x = 0;
  int y = 0;
};
LogoPlacement PlaceLogo(int logoWidth, int logoHeight, int areaWidth, int areaHeight);

}  // namespace quorvel
