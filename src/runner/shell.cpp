#include "runner/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

extern char** environ;

#include "runner/progress.h"

namespace quorvel {

namespace {

constexpr long kBusyCursorAfterMs = 100;
constexpr long kProgressAfterMs = 1000;
// How long the polite request to end has before the group is killed.
constexpr long kKillAfterMs = 300;
constexpr int kTickMs = 100;

// Starts `/bin/sh -c line` as leader of a process group of its own (Stop
// ends the group, so the tool goes with the shell), with standard input
// from /dev/null (a tool asking a question gets end of input at once instead
// of waiting on a terminal nobody watches) and none of our other files open.
// posix_spawn does not copy the address space of this large process as a
// fork would. Returns the shell's pid, or -1.
pid_t SpawnShell(const std::string& line) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // Signals we ignore stay ignored across exec; the shell gets the defaults.
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  const char* const argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Tells the waiting loop the moment the shell has ended, and reaps it: a
// pidfd becomes readable when its process exits. Where there is no pidfd,
// a short timer asks instead.
class ExitWatch : public wxEventLoopSourceHandler {
 public:
  ExitWatch(pid_t pid, std::function<void()> onExit) : pid_(pid), onExit_(std::move(onExit)) {
#ifdef SYS_pidfd_open
    fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    if (fd_ >= 0) source_.reset(wxEventLoopBase::AddSourceForFD(fd_, this, wxEVENT_SOURCE_INPUT));
    if (!source_) {
      poll_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
      poll_.Start(kPollMs);
    }
  }
  ~ExitWatch() override {
    poll_.Stop();
    source_.reset();
    if (fd_ >= 0) close(fd_);
    // Never leave a zombie behind, whatever ended the wait.
    if (!reaped_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  void OnReadWaiting() override { Check(); }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override { Check(); }

 private:
  static constexpr int kPollMs = 5;

  void Check() {
    if (reaped_) return;
    const pid_t done = waitpid(pid_, nullptr, WNOHANG);
    if (done == 0) return;  // not yet
    reaped_ = true;
    poll_.Stop();
    onExit_();
  }

  pid_t pid_;
  std::function<void()> onExit_;
  int fd_ = -1;
  bool reaped_ = false;
  std::unique_ptr<wxEventLoopSource> source_;
  wxTimer poll_;
};

// Lets no click, key, menu choice or close request reach any window while a
// command runs, except the window that may stop it. Unlike disabling every
// window, this leaves the window's looks alone: GTK would restyle the whole
// window twice for each command.
class InputBlocker : public wxEventFilter {
 public:
  InputBlocker() { wxEvtHandler::AddFilter(this); }
  ~InputBlocker() override { wxEvtHandler::RemoveFilter(this); }
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

  void Allow(wxWindow* window) { allowed_ = window; }

  int FilterEvent(wxEvent& event) override {
    const bool input = event.IsCommandEvent() || event.GetEventType() == wxEVT_CLOSE_WINDOW ||
                       dynamic_cast<wxMouseEvent*>(&event) || dynamic_cast<wxKeyEvent*>(&event);
    if (!input) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (allowed_ && window && wxGetTopLevelParent(window) == allowed_) return Event_Skip;
    return Event_Ignore;
  }

 private:
  wxWindow* allowed_ = nullptr;
};

}  // namespace

bool ShellCall(const wxString& line, const wxString& shown, wxWindow* parent) {
  InputBlocker blocker;
  // The busy cursor costs a few milliseconds to put up and take down: only
  // commands that last long enough to notice get it.
  std::optional<wxBusyCursor> busy;

  const pid_t pid = SpawnShell(line.utf8_string());
  if (pid <= 0) return false;
  wxGUIEventLoop loop;
  bool ended = false;
  ExitWatch watch(pid, [&] {
    ended = true;
    if (loop.IsRunning()) loop.Exit();
  });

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
    if (!busy && clock.Time() >= kBusyCursorAfterMs) busy.emplace();
    if (stopped && !killed && sinceStop.Time() >= kKillAfterMs) {
      killed = true;
      kill(-pid, SIGKILL);
    }
    if (!progress && clock.Time() >= kProgressAfterMs) {
      progress = std::make_unique<CommandProgress>(parent, shown, stop);
      blocker.Allow(progress.get());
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
