#pragma once
// Reading the tool's captured output back for the output pane: no widgets here.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// Counts the lines ReadLine would give from a stream of bytes handed over a
// block at a time: one for each line feed, one for a last line without one,
// and one more for each `piece` bytes of a longer line.
class LineTally {
 public:
  explicit LineTally(std::size_t piece = kLinePiece) : piece_(piece) {}
  void Add(const char* bytes, std::size_t size);
  // The lines so far, a last line without a line feed included.
  std::size_t Lines() const { return lines_ + (run_ > 0 ? 1 : 0); }

 private:
  std::size_t piece_;
  std::size_t lines_ = 0;
  std::size_t run_ = 0;  // bytes of the piece being read, below `piece_`
};

// How many more lines ReadLine would give from where `in` stands to its end,
// read in blocks and kept nowhere: one for each line feed, one for a last
// line without one, and one more for each `piece` bytes of a longer line, so
// that it counts as the pane does. A file ending in a line feed has no empty
// line after it.
std::size_t CountRemainingLines(std::FILE* in, std::size_t piece = kLinePiece);

// The lines the pane shows and how many the whole answer has, reading the
// rest of the file only to count it. With `countUpTo`, a rest of more bytes
// than that is left uncounted (`counted` false, `total` the lines shown):
// its count starts at `restFrom`, the offset in the file after the lines
// shown.
struct PaneLines {
  std::vector<std::string> shown;
  std::size_t total = 0;
  bool counted = true;
  long long restFrom = 0;
};
PaneLines ReadPaneLines(std::FILE* in, std::size_t maxLines = kShownLines, std::size_t piece = kLinePiece,
                        long long countUpTo = -1);

// Counts the lines of a file from `offset` on, as CountRemainingLines does,
// on a thread of its own: a very long answer is counted while the window
// goes on. One count at a time; a new one, Cancel or the end of the counter
// ends the one before. `counted` gets the lines on the counting thread,
// unless the count was cancelled.
class BackgroundLineCount {
 public:
  BackgroundLineCount();
  ~BackgroundLineCount();
  BackgroundLineCount(const BackgroundLineCount&) = delete;
  BackgroundLineCount& operator=(const BackgroundLineCount&) = delete;

  // Takes `fd` (closed once counted or cancelled).
  void Start(int fd, long long offset, std::function<void(std::size_t lines)> counted, std::size_t piece = kLinePiece);
  void Cancel();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

// "100 of 656 lines shown: Save output keeps them all" when the answer has
// more lines than are shown; empty when all are.
wxString MoreLinesNote(std::size_t shown, std::size_t total);
// "100 lines shown, the rest still being counted: Save output keeps them
// all", while a very long answer is counted.
wxString CountingLinesNote(std::size_t shown);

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
