#pragma once
// Reading the tool's captured output back for the output pane: no widgets here.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/string.h>

#include "runner/os_facts.h"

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
