#include "core/engine/output_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include <wx/filename.h>

#include "core/engine/translated.h"

namespace quorvel {

bool ReadLine(std::FILE* in, std::string& line, std::size_t piece) {
  line.clear();
  int c = 0;
  while (line.size() < piece && (c = getc_unlocked(in)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (line.empty()) return false;
  if (line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  } else if (line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

std::vector<std::string> ReadShownLines(std::FILE* in, std::size_t maxLines, std::size_t piece) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < maxLines && ReadLine(in, line, piece)) lines.push_back(line);
  return lines;
}

std::size_t CountRemainingLines(std::FILE* in, std::size_t piece) {
  if (piece == 0) return 0;
  std::size_t lines = 0;
  std::size_t run = 0;  // bytes of the piece being read, below `piece`
  std::vector<char> block(1 << 16);
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
    const char* at = block.data();
    const char* const end = at + got;
    while (const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
      // A line of n bytes, its line feed included, is read in ceil(n / piece) pieces.
      const std::size_t n = run + static_cast<std::size_t>(feed - at) + 1;
      lines += (n + piece - 1) / piece;
      run = 0;
      at = feed + 1;
    }
    run += static_cast<std::size_t>(end - at);
    lines += run / piece;
    run %= piece;
  }
  return lines + (run > 0 ? 1 : 0);
}

PaneLines ReadPaneLines(std::FILE* in, std::size_t maxLines, std::size_t piece) {
  PaneLines pane;
  pane.shown = ReadShownLines(in, maxLines, piece);
  pane.total = pane.shown.size() + CountRemainingLines(in, piece);
  return pane;
}

wxString MoreLinesNote(std::size_t shown, std::size_t total) {
  if (total <= shown) return wxString();
  // TRANSLATORS: the lines the pane shows of the answer's; the forms go by the answer's lines.
  return wxString::Format(TranslatedPlural("%zu of %zu lines shown: Save output keeps them all",
                                           "%zu of %zu lines shown: Save output keeps them all", total),
                          shown, total);
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 if there is none.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i, wxUint32& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len;
  wxUint32 min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

wxString DecodeToolText(const std::string& bytes) {
  // Most output is valid UTF-8 without NUL: checked here, converted at once.
  bool plain = true;
  for (std::size_t i = 0; i < bytes.size() && plain;) {
    wxUint32 cp = 0;
    const std::size_t len = Utf8SequenceAt(bytes, i, cp);
    plain = len > 0 && cp != 0;
    i += len;
  }
  if (plain) return wxString::FromUTF8(bytes.data(), bytes.size());
  wxString text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    wxUint32 cp = 0;
    std::size_t len = Utf8SequenceAt(bytes, i, cp);
    if (len == 0) {
      cp = static_cast<unsigned char>(bytes[i]);
      len = 1;
    }
    if (cp == 0) cp = 0xFFFD;
    text += wxUniChar(cp);
    i += len;
  }
  return text;
}

wxString ComposePaneText(const std::vector<std::string>& lines, const OsFacts& os) {
  wxString text;
  std::size_t size = 0;
  for (const std::string& raw : lines) size += raw.size() + 2;
  text.reserve(size);
  for (const std::string& raw : lines) {
    wxString line = DecodeToolText(raw);
    if (!os.isLinux && !line.empty()) line.RemoveLast();
    text += line;
    text += os.cr;
  }
  return text;
}

std::string FirstLineOf(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  return in ? FirstLineOf(in.get()) : std::string();
}

std::string FirstLineOf(std::FILE* in) {
  std::string line;
  ReadLine(in, line);
  return line;
}

}  // namespace quorvel
