#include "runner/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <wx/evtloop.h>
#include <wx/process.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "runner/progress.h"

namespace quorvel {

namespace {

constexpr long kProgressAfterMs = 1000;
// How long the polite request to end has before the group is killed.
constexpr long kKillAfterMs = 300;
constexpr int kTickMs = 100;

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

bool ShellCall(const wxString& line, const wxString& shown, wxWindow* parent) {
  const std::string bytes = line.utf8_string();
  const char* const argv[] = {"/bin/sh", "-c", bytes.c_str(), nullptr};
  wxBusyCursor busy;
  wxWindowDisabler disabler;  // every window that exists now

  wxGUIEventLoop loop;
  bool ended = false;
  wxProcess process;
  process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent&) {
    ended = true;
    if (loop.IsRunning()) loop.Exit();
  });
  long pid;
  {
    EmptyStdin emptyStdin;
    // The shell leads a process group of its own: Stop ends the group, so
    // the tool goes with the shell.
    pid = wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, &process);
  }
  if (pid <= 0) return false;

  bool stopped = false, killed = false;
  wxStopWatch clock, sinceStop;
  std::unique_ptr<CommandProgress> progress;
  const auto stop = [&] {
    if (stopped) return;
    stopped = true;
    sinceStop.Start();
    kill(-pid, SIGTERM);
    if (progress) progress->MarkStopping();
  };
  wxTimer tick;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (ended) return;
    if (stopped && !killed && sinceStop.Time() >= kKillAfterMs) {
      killed = true;
      kill(-pid, SIGKILL);
    }
    if (!progress && clock.Time() >= kProgressAfterMs) {
      progress = std::make_unique<CommandProgress>(parent, shown, stop);
      progress->Show();
      progress->Raise();
    }
    if (progress && !stopped) progress->SetElapsedSeconds(clock.Time() / 1000);
  });
  tick.Start(kTickMs);
  if (!ended) loop.Run();
  tick.Stop();
  // The shell is gone; whatever it started that ignored the request goes now.
  if (stopped) kill(-pid, SIGKILL);
  if (progress) progress->Hide();
  return stopped;
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
