#pragma once
// Reading the tool's captured output back for the output pane: no widgets here.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/engine/os_facts.h"
#include "core/engine/regular_file.h"

namespace quorvel {

constexpr std::size_t kShownLines = 100;

constexpr std::size_t kLinePiece = 1022;

// Takes the next line of `in`: bytes up to and including the next line feed,
// at most `piece` of them, then strips one trailing "\r\n", "\n" or "\r".
// Returns false when no byte was left to read.
bool ReadLine(std::FILE* in, std::string& line, std::size_t piece = kLinePiece);

// The lines the pane shows: at most `maxLines` pieces, reading nothing past them.
std::vector<std::string> ReadShownLines(std::FILE* in, std::size_t maxLines = kShownLines,
                                        std::size_t piece = kLinePiece);

// How many more lines ReadLine would give from where `in` stands to its end,
// read in blocks and kept nowhere: one for each line feed, one for a last
// line without one, and one more for each `piece` bytes of a longer line, so
// that it counts as the pane does. A file ending in a line feed has no empty
// line after it.
std::size_t CountRemainingLines(std::FILE* in, std::size_t piece = kLinePiece);

// The lines the pane shows and how many the whole answer has, reading the
// rest of the file only to count it.
struct PaneLines {
  std::vector<std::string> shown;
  std::size_t total = 0;
};
PaneLines ReadPaneLines(std::FILE* in, std::size_t maxLines = kShownLines, std::size_t piece = kLinePiece);

// "100 of 656 lines shown: Save output keeps them all" when the answer has
// more lines than are shown; empty when all are.
wxString MoreLinesNote(std::size_t shown, std::size_t total);

// The tool's bytes as text: valid UTF-8 sequences as such, every other byte as
// its Latin-1 character, and NUL as the replacement character so that it
// cannot end the text early.
wxString DecodeToolText(const std::string& bytes);

// The pane's whole text for these lines: each decoded and followed by the
// line end of `os`; where the system is not Linux, each line first loses its
// last character (as the tool's output there ends lines with an extra byte).
wxString ComposePaneText(const std::vector<std::string>& lines, const OsFacts& os);

// The first line of a file, read as the pane reads lines; empty if the file
// cannot be read or is empty.
std::string FirstLineOf(const std::string& path);
std::string FirstLineOf(std::FILE* in);

}  // namespace quorvel
