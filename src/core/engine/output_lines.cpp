/*
 * Reads the tool's captured output back for the output pane. ReadLine cuts the file into pieces of
 * at most `piece` bytes, and ReadPaneLines keeps the first ones and counts the rest. The rest is
 * counted at once through LineTally or, when it is large, left to BackgroundLineCount. That
 * counter's thread reads from an offset, and a shared job number lets Start, Cancel and the
 * destructor abandon a running count. DecodeToolText and ComposePaneText turn the kept byte lines
 * into pane text.
 */
#include "core/engine/output_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include <wx/filename.h>

#include "core/engine/translated.h"

namespace quorvel {

bool ReadLine(std::FILE* in, std::string& line, std::size_t piece) {
  line.clear();
  int c = 0;
  // The size check comes before getc, so a full piece leaves the next byte for the following call;
  // e.g. with piece 1022, a 2000-byte line plus its feed comes back as 1022 bytes, then 978 once
  // the feed is stripped.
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

void LineTally::Add(const char* bytes, std::size_t size) {
  // A piece of zero would divide by zero below, so nothing is counted.
  if (piece_ == 0) return;
  const char* at = bytes;
  const char* const end = bytes + size;
  while (const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
    // A line of n bytes, its line feed included, is read in ceil(n / piece) pieces.
    const std::size_t n = run_ + static_cast<std::size_t>(feed - at) + 1;
    // run_ carries the bytes of a line begun in an earlier block; e.g. with piece 1022, run_ 1000
    // and 30 bytes up to the feed give n = 1031, which counts as two lines.
    lines_ += (n + piece_ - 1) / piece_;
    run_ = 0;
    at = feed + 1;
  }
  run_ += static_cast<std::size_t>(end - at);
  // Whole pieces of an unfinished line count now, as ReadLine would return each of them; the
  // remainder stays in run_, and Lines adds one for it.
  lines_ += run_ / piece_;
  run_ %= piece_;
}

std::size_t CountRemainingLines(std::FILE* in, std::size_t piece) {
  if (piece == 0) return 0;
  LineTally tally(piece);
  std::vector<char> block(1 << 16);
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) tally.Add(block.data(), got);
  return tally.Lines();
}

PaneLines ReadPaneLines(std::FILE* in, std::size_t maxLines, std::size_t piece, long long countUpTo) {
  PaneLines pane;
  pane.shown = ReadShownLines(in, maxLines, piece);
  pane.total = pane.shown.size();
  // A negative countUpTo means the rest is always counted here.
  if (countUpTo >= 0) {
    struct stat about;
    pane.restFrom = ftello(in);
    // The rest is left uncounted only when its size is known and exceeds countUpTo; if ftello or
    // fstat fails, it is counted in place. restFrom lets a background count start at the same
    // offset.
    if (pane.restFrom >= 0 && fstat(fileno(in), &about) == 0 && about.st_size - pane.restFrom > countUpTo) {
      pane.counted = false;
      return pane;
    }
  }
  pane.total += CountRemainingLines(in, piece);
  return pane;
}

// Held through shared_ptr so the thread's copy outlives any call; every field but job is used
// under mutex, and job is also read unlocked by a running count to notice that it has been
// superseded.
struct BackgroundLineCount::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  bool ending = false;
  std::atomic<std::uint64_t> job{0};  // the latest count asked for; a count sees it move on when cancelled
  // At or above zero, a count is waiting to be taken; the thread takes it and sets -1.
  int fd = -1;
  long long offset = 0;
  std::size_t piece = kLinePiece;
  std::function<void(std::size_t)> counted;
};

BackgroundLineCount::BackgroundLineCount() : shared_(std::make_shared<Shared>()) {}

BackgroundLineCount::~BackgroundLineCount() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->ending = true;
    // Bumping job stops a running count at its next block; ending makes the waiting thread return.
    ++shared_->job;
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
  // A descriptor handed to Start but never taken by the thread is closed here.
  if (shared_->fd >= 0) close(shared_->fd);
}

void BackgroundLineCount::Cancel() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  ++shared_->job;
  // Only a descriptor not yet taken is closed here; one already being read is closed by the
  // thread.
  if (shared_->fd >= 0) close(shared_->fd);
  shared_->fd = -1;
}

void BackgroundLineCount::Start(int fd, long long offset, std::function<void(std::size_t)> counted, std::size_t piece) {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    ++shared_->job;
    // A waiting count that was never taken is replaced, and its descriptor closed, since the
    // thread will not see it.
    if (shared_->fd >= 0) close(shared_->fd);
    shared_->fd = fd;
    shared_->offset = offset;
    shared_->piece = piece;
    shared_->counted = std::move(counted);
  }
  shared_->wake.notify_all();
  // The thread stays for the next count: starting one costs more than
  // showing a short answer.
  if (!thread_.joinable())
    thread_ = std::thread([shared = shared_] {
      std::unique_lock<std::mutex> lock(shared->mutex);
      for (;;) {
        shared->wake.wait(lock, [&] { return shared->ending || shared->fd >= 0; });
        if (shared->ending) return;
        // Read under the lock together with fd, so this number identifies this count.
        const std::uint64_t job = shared->job;
        const int fd = std::exchange(shared->fd, -1);
        const long long offset = shared->offset;
        LineTally tally(shared->piece);
        // Moved out so that a later Start can set its own callback without touching this one.
        const std::function<void(std::size_t)> counted = std::move(shared->counted);
        // Unlocked while reading, so Start and Cancel need not wait for the file.
        lock.unlock();
        std::vector<char> block(1 << 16);
        bool whole = true;
        for (off_t at = static_cast<off_t>(offset);;) {
          if (shared->job.load() != job) {
            whole = false;
            break;
          }
          // pread reads at its own offset and leaves the descriptor's position alone.
          const ssize_t got = pread(fd, block.data(), block.size(), at);
          if (got < 0 && errno == EINTR) continue;
          if (got <= 0) break;
          tally.Add(block.data(), static_cast<std::size_t>(got));
          at += got;
        }
        close(fd);
        lock.lock();
        // counted runs with the mutex held, so it must not call Start or Cancel on this counter;
        // it is skipped when a newer job arrived during the read.
        if (whole && shared->job.load() == job && counted) counted(tally.Lines());
      }
    });
}

wxString MoreLinesNote(std::size_t shown, std::size_t total) {
  if (total <= shown) return wxString();
  // TRANSLATORS: the lines the pane shows of the answer's; the forms go by the answer's lines.
  return wxString::Format(TranslatedPlural("%zu of %zu lines shown: Save output keeps them all",
                                           "%zu of %zu lines shown: Save output keeps them all", total),
                          shown, total);
}

wxString CountingLinesNote(std::size_t shown) {
  // TRANSLATORS: while a very long answer's lines are still being counted; the forms go by the lines shown.
  return wxString::Format(
      TranslatedPlural("%zu line shown, the rest still being counted: Save output keeps them all",
                       "%zu lines shown, the rest still being counted: Save output keeps them all", shown),
      shown);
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
  // A sequence cut off by the end of the string is invalid.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are rejected; e.g. C0 80 decodes to cp 0,
  // below min 0x80, so it gives 0.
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
    // NUL fails the fast path, so the slow path can replace it.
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
      // A byte outside any valid sequence becomes the character of the same value; e.g. a lone
      // 0xE9 gives é.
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
  // Two extra characters per line leave room for "\r\n".
  for (const std::string& raw : lines) size += raw.size() + 2;
  text.reserve(size);
  for (const std::string& raw : lines) {
    wxString line = DecodeToolText(raw);
    // Exactly one character is removed per non-empty line.
    if (!os.isLinux && !line.empty()) line.RemoveLast();
    text += line;
    text += os.cr;
  }
  return text;
}

std::string FirstLineOf(const std::string& path) {
  // fclose runs when in goes out of scope, on every return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  return in ? FirstLineOf(in.get()) : std::string();
}

std::string FirstLineOf(std::FILE* in) {
  std::string line;
  // The default piece applies, so at most 1022 bytes come back; an empty file leaves line cleared.
  ReadLine(in, line);
  return line;
}

}  // namespace quorvel
