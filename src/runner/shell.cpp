#include "runner/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <wx/utils.h>

namespace quorvel {

namespace {

// Points our own standard input at /dev/null for as long as it lives, so the
// child inherits an empty one: a tool asking a question gets end of input at
// once instead of waiting on a terminal nobody watches.
class EmptyStdin {
 public:
  EmptyStdin() : saved_(dup(STDIN_FILENO)) {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      close(null);
    }
  }
  ~EmptyStdin() {
    if (saved_ >= 0) {
      dup2(saved_, STDIN_FILENO);
      close(saved_);
    } else {
      close(STDIN_FILENO);
    }
  }
  EmptyStdin(const EmptyStdin&) = delete;
  EmptyStdin& operator=(const EmptyStdin&) = delete;

 private:
  int saved_;
};

}  // namespace

void ShellCall(const wxString& line) {
  const wxScopedCharBuffer bytes = line.utf8_str();
  const char* const argv[] = {"/bin/sh", "-c", bytes.data(), nullptr};
  wxBusyCursor busy;
  EmptyStdin emptyStdin;
  // Synchronous, but with an event loop of its own: the window repaints and
  // every top-level window is disabled until the shell has ended.
  wxExecute(argv, wxEXEC_SYNC);
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
