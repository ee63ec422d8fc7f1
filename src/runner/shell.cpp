#include "runner/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/process.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "runner/progress.h"

namespace quorvel {

namespace {

constexpr long kBusyCursorAfterMs = 100;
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

// Tells the waiting loop the moment the shell has ended: a pidfd becomes
// readable when its process exits, without waiting for the toolkit to
// notice the child's end on its own schedule.
class ExitWatch : public wxEventLoopSourceHandler {
 public:
  ExitWatch(long pid, std::function<void()> onExit) : onExit_(std::move(onExit)) {
#ifdef SYS_pidfd_open
    fd_ = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#endif
    if (fd_ >= 0) source_.reset(wxEventLoopBase::AddSourceForFD(fd_, this, wxEVENT_SOURCE_INPUT));
  }
  ~ExitWatch() override {
    source_.reset();
    if (fd_ >= 0) close(fd_);
  }
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  void OnReadWaiting() override { onExit_(); }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override { onExit_(); }

 private:
  std::function<void()> onExit_;
  int fd_ = -1;
  std::unique_ptr<wxEventLoopSource> source_;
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
  const std::string bytes = line.utf8_string();
  const char* const argv[] = {"/bin/sh", "-c", bytes.c_str(), nullptr};
  InputBlocker blocker;
  // The busy cursor costs a few milliseconds to put up and take down: only
  // commands that last long enough to notice get it.
  std::optional<wxBusyCursor> busy;

  wxGUIEventLoop loop;
  bool ended = false;
  const auto end = [&] {
    ended = true;
    if (loop.IsRunning()) loop.Exit();
  };
  // The toolkit reaps the shell and then tells this object; it may do so
  // after we have returned, so it lives on the heap and, when the notice
  // comes late, frees itself.
  auto* process = new wxProcess;
  bool reaped = false;
  const auto onEnd = [&](wxProcessEvent&) {
    reaped = true;
    end();
  };
  process->Bind(wxEVT_END_PROCESS, onEnd);
  long pid;
  {
    EmptyStdin emptyStdin;
    // The shell leads a process group of its own: Stop ends the group, so
    // the tool goes with the shell.
    pid = wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, process);
  }
  if (pid <= 0) {
    delete process;
    return false;
  }
  ExitWatch watch(pid, end);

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
  if (reaped) {
    delete process;
  } else {
    // The end notice is still to come: the toolkit handles it and frees the object.
    process->Unbind(wxEVT_END_PROCESS, onEnd);
    process->Detach();
  }
  // The shell is gone; whatever it started that ignored the request goes now.
  if (stopped) kill(-pid, SIGKILL);
  if (progress) progress->Hide();
  return stopped;
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
