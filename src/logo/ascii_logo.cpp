/*
 * Turns the tool's text drawing of a logo into a row-major vector of black pixels by reading fixed
 * byte offsets rather than lines.
 */
#include "logo/ascii_logo.h"

namespace quorvel {

std::string LogoText(const std::string& bytes) {
  const std::size_t cr = bytes.find('\r');
  return cr == std::string::npos ? std::string() : bytes.substr(cr + 1);
}

bool DecodeLogo(const std::string& bytes, const LogoShape& shape, std::vector<bool>& black) {
  black.assign(static_cast<std::size_t>(shape.width) * shape.height, false);
  const std::string text = LogoText(bytes);
  if (text.size() < 100) return false;
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x) {
      // For kOperatorShape (stride 74), pixel (2, 1) reads byte 1 * 74 + 2 + 1 = 77; offsets past
      // the text stay white.
      const std::size_t at = static_cast<std::size_t>(y) * shape.stride + x + 1;
      if (at < text.size() && text[at] == '#') black[static_cast<std::size_t>(y) * shape.width + x] = true;
    }
  return true;
}

}  // namespace quorvel
