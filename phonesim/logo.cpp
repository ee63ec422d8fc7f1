// Logos: the phone's startup and operator logos, their drawing as text and
// the three file formats (.nlm, .bmp, .txt). See README.md for the layouts.
#include <cstdint>
#include <iostream>

#include "sim.h"

namespace sim {

namespace {

// A black-and-white picture whose bits hold width*height characters, with pixel (x, y) at index
// y*width+x. A null type lets Title and ToNlm pick a name and type byte from the size alone.
struct Picture {
  int width = 0;
  int height = 0;
  std::string bits;            // '1' black, '0' white, row by row from the top
  const char* type = nullptr;  // what the file says it is; none: by its size

  // Callers keep x and y inside the picture. For an 84-pixel width, pixel (3, 2) is character
  // 2*84+3 = 171.
  bool Black(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x] == '1'; }
};

// A logo the phone holds: the word the commands accept, its fixed size, and the state key its bits
// are stored under.
struct Kind {
  const char* word;
  int width;
  int height;
  const char* key;
};

// The order matters, because Title, ToNlm, GetBitmap and SetBitmap compare pointers with
// &kKinds[0] as the startup logo and &kKinds[1] as the operator logo.
const Kind kKinds[] = {{"STARTUP", 84, 48, "logo.startup"}, {"OPERATOR", 72, 14, "logo.operator"}};

// The match is exact and case-sensitive, so "startup" gives null and the commands report the type
// as unsupported.
const Kind* KindNamed(const std::string& word) {
  for (const Kind& kind : kKinds)
    if (word == kind.word) return &kind;
  return nullptr;
}

// Both sides must match. An 84x14 picture matches neither kind, so Title calls it "Picture" and
// ToNlm gives it type 3.
const Kind* KindSized(const Picture& p) {
  for (const Kind& kind : kKinds)
    if (p.width == kind.width && p.height == kind.height) return &kind;
  return nullptr;
}

// The picture cut or padded with white to the kind's size.
Picture Fit(const Picture& p, const Kind& kind) {
  // Only the overlap is copied. A 100x10 picture fitted to the 72x14 operator kind keeps its first
  // 72 columns of 10 rows, and rows 10 to 13 are white. The result's type is null, so a type read
  // from a file is dropped and later naming goes by the kind's size.
  Picture fitted{kind.width, kind.height, std::string(static_cast<std::size_t>(kind.width) * kind.height, '0')};
  for (int y = 0; y < std::min(p.height, kind.height); ++y)
    for (int x = 0; x < std::min(p.width, kind.width); ++x)
      if (p.Black(x, y)) fitted.bits[static_cast<std::size_t>(y) * kind.width + x] = '1';
  return fitted;
}

// Rows end in a line feed, as the tool prints them on Linux; PHONESIM_CRLF
// plays a system whose tool ends them with a carriage return too.
std::string Drawing(const Picture& p, const std::string& title) {
  const char* end = Env("PHONESIM_CRLF") ? "\r\n" : "\n";
  // The title is the first line, which FromText skips, so a printed drawing saved to a file loads
  // back as the same picture.
  std::string text = title + end;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) text += p.Black(x, y) ? '#' : ' ';
    text += end;
  }
  return text;
}

// "Startup logo, width 84, height 48", as the tool heads a drawing.
std::string Title(const Picture& p, const std::string& network = "") {
  const Kind* kind = KindSized(p);
  // A type read from the file wins over the size. An 84x48 .nlm marked as a caller logo is titled
  // "Caller logo", not "Startup logo".
  std::string title = p.type               ? p.type
                      : kind == &kKinds[0] ? "Startup logo"
                      : kind == &kKinds[1] ? "Operator logo"
                                           : "Picture";
  if (!network.empty()) title += " for network " + network;
  return title + ", width " + std::to_string(p.width) + ", height " + std::to_string(p.height);
}

// The type byte of an .nlm file, and back.
const char* const kNlmTypes[] = {"Operator logo", "Caller logo", "Startup logo", "Picture"};

// --- .nlm -------------------------------------------------------------------

// "NLM ", version 1, type, 0, width, height, 1; then the rows from the top,
// 8 pixels a byte, the leftmost in the high bit, 1 for black.
std::string ToNlm(const Picture& p) {
  const Kind* kind = KindSized(p);
  // The size sets the default type byte (2 for startup, 0 for operator, 3 for anything else), and
  // the loop below may override it.
  int type = kind == &kKinds[0] ? 2 : kind == &kKinds[1] ? 0 : 3;
  // A type that names one of the four .nlm types wins, so a caller logo keeps byte 1 whatever its
  // size.
  for (int i = 0; i < 4; ++i)
    if (p.type && std::string(p.type) == kNlmTypes[i]) type = i;
  std::string out = "NLM ";
  out += '\x01';
  out += static_cast<char>(type);
  out += '\x00';
  // Width and height take one byte each, which is why Store refuses .nlm pictures over 255 on
  // either side.
  out += static_cast<char>(p.width);
  out += static_cast<char>(p.height);
  out += '\x01';
  // A 72-pixel row takes exactly 9 bytes. An 84-pixel row takes 11 bytes, whose last 4 bits are
  // padding.
  const int rowBytes = (p.width + 7) / 8;
  for (int y = 0; y < p.height; ++y)
    for (int b = 0; b < rowBytes; ++b) {
      unsigned char byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = b * 8 + bit;
        // The x < p.width test keeps padding bits at 0. Bit 0 maps to mask 0x80, so pixel 0 sits
        // in the high bit.
        if (x < p.width && p.Black(x, y)) byte |= 0x80 >> bit;
      }
      out += static_cast<char>(byte);
    }
  return out;
}

bool FromNlm(const std::string& in, Picture& p) {
  // The header is the 4-byte "NLM " plus six bytes: version, type, 0, width, height and 1. Index 9
  // is that closing 1, which this check requires.
  constexpr std::size_t kHeader = 10;
  if (in.size() < kHeader || in.compare(0, 4, "NLM ") != 0 || in[9] != 1) return false;
  const unsigned type = static_cast<unsigned char>(in[5]);
  // Type bytes of 4 and above read as "Picture".
  p.type = type < 4 ? kNlmTypes[type] : "Picture";
  p.width = static_cast<unsigned char>(in[7]);
  p.height = static_cast<unsigned char>(in[8]);
  const std::size_t rowBytes = (p.width + 7) / 8;
  // Zero sizes are refused. The data must cover rowBytes*height bytes, and any bytes after that
  // are ignored.
  if (p.width == 0 || p.height == 0 || in.size() < kHeader + rowBytes * p.height) return false;
  p.bits.clear();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // For a 72-pixel width, pixel (10, 1) is in byte 10+9+1 = 20, under mask 0x80>>2 = 0x20.
      const unsigned char byte = in[kHeader + y * rowBytes + x / 8];
      p.bits += (byte & (0x80 >> (x % 8))) ? '1' : '0';
    }
  return true;
}

// --- .bmp (Windows bitmap) ----------------------------------------------------

void Put16(std::string& out, unsigned v) {
  // Values are written little-endian, low byte first. Put32 writes its low half and then its high
  // half the same way.
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
std::uint32_t Get32(const std::string& in, std::size_t at) {
  // The top byte is widened to 32 bits before the shift, because an unsigned char is promoted to
  // int, and shifting a byte of 0x80 or more by 24 would go past int's range.
  return static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8 |
         static_cast<unsigned char>(in[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + 3])) << 24;
}
unsigned Get16(const std::string& in, std::size_t at) {
  return static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8;
}

// One bit per pixel, palette black then white, rows bottom-up.
std::string ToBmp(const Picture& p) {
  // Rows are padded to whole 4-byte words. Both 84 and 72 pixels round up to 3 words, which is 12
  // bytes.
  const std::uint32_t rowBytes = ((p.width + 31) / 32) * 4;
  const std::uint32_t imageSize = rowBytes * p.height;
  std::string out = "BM";
  // The offset 62 is the 14-byte file header ("BM", size, reserved, offset), plus the 40-byte info
  // header, plus two 4-byte palette entries. An 84x48 logo has 12*48 = 576 pixel bytes, so the
  // file is 638 bytes.
  Put32(out, 62 + imageSize);
  Put32(out, 0);
  Put32(out, 62);
  Put32(out, 40);
  Put32(out, p.width);
  // A positive height marks the rows as stored bottom-up. The loop below writes them in that
  // order.
  Put32(out, p.height);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  // Two colours are used, and both are important.
  Put32(out, 2);
  Put32(out, 2);
  // Palette entry 0 is black and entry 1 is white, each stored as blue, green, red and a zero
  // byte.
  Put32(out, 0x00000000);
  Put32(out, 0x00FFFFFF);
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < p.width; ++x)
      if (!p.Black(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

// Uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel; a pixel darker
// than middle grey is black.
bool FromBmp(const std::string& in, Picture& p) {
  // 54 bytes is the file header plus a 40-byte info header, the least a valid file can hold.
  if (in.size() < 54 || in.compare(0, 2, "BM") != 0) return false;
  const std::uint32_t offset = Get32(in, 10), header = Get32(in, 14);
  const std::int32_t width = static_cast<std::int32_t>(Get32(in, 18));
  std::int32_t height = static_cast<std::int32_t>(Get32(in, 22));
  const unsigned bpp = Get16(in, 28);
  // Only compression 0 (no compression) is accepted. The 4096 caps keep both sides bounded before
  // any size arithmetic is done.
  if (Get32(in, 30) != 0 || width <= 0 || width > 4096 || height == 0 || height > 4096 || height < -4096) return false;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // Rows are padded to whole words. A 10-pixel row at 24 bits per pixel is 240 bits, which is 8
  // words or 32 bytes.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  // The whole pixel array must be present. Palette entries are checked pixel by pixel below.
  if (in.size() < offset + rowBytes * height) return false;
  // The palette starts right after the info header, whose size is stored at offset 14.
  const std::size_t palette = 14 + header;
  // The weights add up to 1000. Middle grey (128, 128, 128) gives 128, which is white, while 127
  // is black, and pure red 255 gives 76, which is black.
  const auto dark = [](unsigned r, unsigned g, unsigned b) { return (r * 299 + g * 587 + b * 114) / 1000 < 128; };
  p.width = width;
  p.height = height;
  p.type = "Startup logo";  // what the tool takes a bitmap for
  p.bits.assign(static_cast<std::size_t>(width) * height, '0');
  for (int y = 0; y < height; ++y) {
    // In a bottom-up file, picture row 0 is the last row stored.
    const std::size_t row = offset + rowBytes * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      bool black;
      if (bpp >= 24) {
        // A 24- or 32-bit pixel is stored as blue, green, red, and any fourth byte is ignored.
        const std::size_t at = row + x * (bpp / 8);
        black = dark(static_cast<unsigned char>(in[at + 2]), static_cast<unsigned char>(in[at + 1]),
                     static_cast<unsigned char>(in[at]));
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bpp;
        const unsigned byte = static_cast<unsigned char>(in[row + bit / 8]);
        // At 4 bits per pixel, x = 1 starts at bit 4, so the shift is 0 and the low nibble is
        // read. At 1 bit per pixel, x = 3 shifts by 4.
        const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const std::size_t entry = palette + index * 4;
        // An index that points past the end of the file fails the whole load.
        if (entry + 3 > in.size()) return false;
        black = dark(static_cast<unsigned char>(in[entry + 2]), static_cast<unsigned char>(in[entry + 1]),
                     static_cast<unsigned char>(in[entry]));
      }
      if (black) p.bits[static_cast<std::size_t>(y) * width + x] = '1';
    }
  }
  return true;
}

// --- .txt (the drawing) ---------------------------------------------------------

bool FromText(const std::string& in, Picture& p) {
  // The first line is the title and is skipped. A carriage return before each line feed is
  // dropped, and the empty piece after a final line feed is not counted as a row.
  std::vector<std::string> rows;
  std::string line;
  bool first = true;
  for (std::size_t i = 0; i <= in.size(); ++i) {
    if (i == in.size() || in[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!first && !(i == in.size() && line.empty())) rows.push_back(line);
      first = false;
      line.clear();
    } else {
      line += in[i];
    }
  }
  if (rows.empty()) return false;
  p.width = 0;
  for (const std::string& row : rows) {
    // Any character other than '#' or a blank rejects the text. Empty lines in the middle stay as
    // white rows.
    if (row.find_first_not_of("# ") != std::string::npos) return false;
    // The width is the longest row, and shorter rows are padded with white. "Title\n#\n##\n" gives
    // a 2x2 picture with bits "1011".
    p.width = std::max<int>(p.width, row.size());
  }
  // Text whose rows are all empty has width 0 and is refused.
  if (p.width == 0) return false;
  p.height = rows.size();
  p.bits.clear();
  for (const std::string& row : rows)
    for (int x = 0; x < p.width; ++x) p.bits += x < static_cast<int>(row.size()) && row[x] == '#' ? '1' : '0';
  return true;
}

// Returns the extension with its dot, in lower case, but only when the dot comes after the last
// slash: "Logo.BMP" gives ".bmp" and "dir.v/logo" gives "".
std::string Extension(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = file.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Reads a logo file of any of the three formats; on failure prints why.
bool Load(const std::string& file, Picture& p, int& code) {
  std::string bytes;
  if (!ReadFile(file, bytes)) {
    code = CannotOpen();
    return false;
  }
  // The format is found from the bytes, not the name. The .nlm and bitmap magic strings are tried
  // first, and text comes last because it accepts any file made only of '#' and blanks after its
  // first line.
  if (FromNlm(bytes, p) || FromBmp(bytes, p) || FromText(bytes, p)) return true;
  code = Error("\"" + file + "\" is not a logo (.nlm, .bmp or .txt).", kFormatNotSupportedStatus);
  return false;
}

// Writes in the format of the file's extension; on failure prints why.
bool Store(const std::string& file, const Picture& p, int& code) {
  const std::string ext = Extension(file);
  std::string bytes;
  // This limit follows from ToNlm storing each side in a single byte.
  if (ext == ".nlm" && (p.width > 255 || p.height > 255)) {
    code = Error("a picture of " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                     " is too large for an .nlm file (255x255 at most).",
                 kFormatNotSupportedStatus);
    return false;
  }
  if (ext == ".nlm")
    bytes = ToNlm(p);
  else if (ext == ".bmp" || ext == ".txt")
    bytes = ToBmp(p);  // the tool writes a bitmap whatever the name
  else {
    code = Error("unknown logo format \"" + ext + "\" (use .nlm, .bmp or .txt).", kFormatNotSupportedStatus);
    return false;
  }
  if (WriteFile(file, bytes)) return true;
  code = Error("cannot write logo file \"" + file + "\".", kCannotOpenStatus);
  return false;
}

// The phone's logo of a kind, its size whatever the state holds.
Picture PhoneLogo(const Phone& phone, const Kind& kind) {
  // A missing key gives an empty string, which pads to an all-white logo, and a longer string is
  // cut. The returned type is null, so the title goes by the kind's size.
  std::string bits = phone.Get(kind.key);
  bits.resize(static_cast<std::size_t>(kind.width) * kind.height, '0');
  return {kind.width, kind.height, bits};
}

// Country code, a blank, network code: "222 01", "310 410".
bool NetworkCode(const std::string& code) {
  // The length is checked before code[3] is read, so the index is always in range.
  if ((code.size() != 6 && code.size() != 7) || code[3] != ' ') return false;
  for (std::size_t i = 0; i < code.size(); ++i)
    if (i != 3 && (code[i] < '0' || code[i] > '9')) return false;
  return true;
}

int GetBitmap(const Args& a) {
  if (a.empty()) return Error("missing logo type (STARTUP or OPERATOR).");
  const Kind* kind = KindNamed(a[0]);
  if (!kind) return Error("logo type \"" + a[0] + "\" is not supported by this phone.");
  if (a.size() < 2) return Error("missing file name.");
  Phone phone;
  // A Phone built here loads the saved state, or seeds and saves it on first use.
  const Picture logo = PhoneLogo(phone, *kind);
  int code = 0;
  // The file is written before anything is printed, so a failed write prints no drawing.
  if (!Store(a[1], logo, code)) return code;
  // Only the operator logo's title carries a network, for example "Operator logo for network 222
  // 01, width 72, height 14".
  const std::string network = kind == &kKinds[1] ? phone.Get("logo.operator.network") : "";
  std::cout << Drawing(logo, Title(logo, network));
  return 0;
}

// Prints nothing when the upload worked.
int SetBitmap(const Args& a) {
  if (a.empty()) return Error("missing logo type (STARTUP or OPERATOR).");
  const Kind* kind = KindNamed(a[0]);
  if (!kind) return Error("logo type \"" + a[0] + "\" is not supported by this phone.");
  if (a.size() < 2 || a[1].empty()) return Error("missing file name.");
  Picture p;
  int code = 0;
  // The file is loaded before the extra arguments are checked, so a file that cannot be read is
  // reported first.
  if (!Load(a[1], p, code)) return code;
  // The network code is one argument, as the tool takes it.
  if (a.size() > 3) return Error("unknown parameter \"" + a[3] + "\".");
  const std::string network = a.size() > 2 ? a[2] : "";
  if (kind == &kKinds[1] && !network.empty() && !NetworkCode(network))
    return Error("network code must be like \"222 01\" or \"310 410\".");
  Phone phone;
  // Fit always yields exactly width*height characters, which is the length PhoneLogo reads back.
  phone.Set(kind->key, Fit(p, *kind).bits);
  if (!network.empty()) phone.Set("logo.operator.network", network);
  // Set only changes memory, so without Save the upload would be lost when the process exits.
  phone.Save();
  return 0;
}

// FILE: prints the drawing; SRC DST [TYPE]: converts.
int CopyBitmap(const Args& a) {
  if (a.empty()) return Error("missing file name.");
  // Exactly one argument means showing the drawing, and a type given with it is never looked at.
  const bool show = a.size() == 1;
  Picture p;
  int code = 0;
  if (!Load(a[0], p, code)) return code;
  const Kind* kind = a.size() > 2 ? KindNamed(a[2]) : nullptr;
  if (!show && a.size() > 2 && !kind) return Error("logo type \"" + a[2] + "\" is not supported.");
  // Fit drops the file's type, so a converted .nlm gets its type byte from the kind's size.
  if (kind) p = Fit(p, *kind);
  if (show) {
    std::cout << Drawing(p, Title(p));
    return 0;
  }
  return Store(a[1], p, code) ? 0 : code;
}

}  // namespace

// Commands are registered under their two-dash names, and main adds the dashes to bare words.
void AddLogoCommands(Commands& c) {
  c["--getbitmap"] = GetBitmap;
  c["--setbitmap"] = SetBitmap;
  c["--copybitmap"] = CopyBitmap;
}

}  // namespace sim
