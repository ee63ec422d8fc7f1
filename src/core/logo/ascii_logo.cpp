/*
 * Turns the tool's text drawings of logos into grids of black and white pixels, and fits a grid
 * into a preview area. DecodeLogo reads the fixed-position form found after the first carriage
 * return. ReadDrawing reads the "Picture" form with one line per row, and ReadAnyDrawing rewrites
 * another kind's first line into that form before reading it. PlaceLogo works from sizes alone.
 */
#include "core/logo/ascii_logo.h"

#include <algorithm>
#include <cstdio>

namespace quorvel {

std::string LogoText(const std::string& bytes) {
  const std::size_t cr = bytes.find('\r');
  // Everything up to and including the first "\r" is dropped.
  return cr == std::string::npos ? std::string() : bytes.substr(cr + 1);
}

bool DecodeLogo(const std::string& bytes, const LogoShape& shape, std::vector<bool>& black) {
  black.assign(static_cast<std::size_t>(shape.width) * shape.height, false);
  const std::string text = LogoText(bytes);
  if (text.size() < 100) return false;
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x) {
      // The +1 skips one byte at the start of each row: with the startup shape (stride 86), pixel
      // (0, 1) is byte 87. A position past the end of the text leaves its pixel white.
      const std::size_t at = static_cast<std::size_t>(y) * shape.stride + x + 1;
      if (at < text.size() && text[at] == '#') black[static_cast<std::size_t>(y) * shape.width + x] = true;
    }
  return true;
}

bool ReadDrawing(const std::string& text, LogoDrawing& drawing) {
  drawing = LogoDrawing();
  std::size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  int width = 0, height = 0, used = 0;
  const std::string first = text.substr(0, end);
  // %n records where the parsed header ends, and anything after it other than carriage returns
  // rejects the line; each side is also bounded by the length of the text.
  if (std::sscanf(first.c_str(), "Picture, width %d, height %d%n", &width, &height, &used) != 2 || width <= 0 ||
      height <= 0 || static_cast<std::size_t>(width) > text.size() || static_cast<std::size_t>(height) > text.size() ||
      first.find_first_not_of("\r", static_cast<std::size_t>(used)) != std::string::npos)
    return false;
  std::vector<bool> black(static_cast<std::size_t>(width) * height, false);
  std::size_t at = end + 1;
  for (int y = 0; y < height; ++y) {
    if (at >= text.size()) return false;
    // A last row with no line feed ends at the end of the text.
    end = std::min(text.find('\n', at), text.size());
    // Bytes past the width are ignored, and a "\r" before the line feed is not "#", so its pixel
    // stays white.
    const std::size_t row = std::min<std::size_t>(end - at, static_cast<std::size_t>(width));
    for (std::size_t x = 0; x < row; ++x)
      if (text[at + x] == '#') black[static_cast<std::size_t>(y) * width + x] = true;
    at = end + 1;
  }
  drawing.width = width;
  drawing.height = height;
  drawing.black = std::move(black);
  return true;
}

bool ReadAnyDrawing(const std::string& text, LogoDrawing& drawing) {
  const std::size_t size = text.find(", width ");
  // ", width " must lie on the first line; when there is no line feed at all the test passes and
  // ReadDrawing then fails.
  if (size == std::string::npos || size > text.find('\n')) {
    drawing = LogoDrawing();
    return false;
  }
  // "Startup logo, width 84, height 48" becomes "Picture, width 84, height 48".
  return ReadDrawing("Picture" + text.substr(size), drawing);
}

LogoPlacement PlaceLogo(int logoWidth, int logoHeight, int areaWidth, int areaHeight) {
  if (logoWidth <= 0 || logoHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  // A 72 x 14 logo in a 300 x 100 area gives min(4, 7) = 4, with offsets (300 - 288) / 2 = 6 and
  // (100 - 56) / 2 = 22.
  const int scale = std::min(areaWidth / logoWidth, areaHeight / logoHeight);
  if (scale == 0) return {};
  return {scale, (areaWidth - logoWidth * scale) / 2, (areaHeight - logoHeight * scale) / 2};
}

}  // namespace quorvel
