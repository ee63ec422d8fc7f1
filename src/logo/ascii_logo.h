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

}  // namespace quorvel
