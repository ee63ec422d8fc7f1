#include "runner/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>
#include <csignal>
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

#include "runner/output_lines.h"
#include "runner/progress.h"
#include "runner/question_box.h"
#include "runner/tool_errors.h"

namespace quorvel {

namespace {

constexpr long kBusyCursorAfterMs = 100;
constexpr long kProgressAfterMs = 1000;
// How long the polite request to end has before the group is killed.
constexpr long kKillAfterMs = 300;
constexpr int kTickMs = 100;
// How often a wait without a process to watch looks whether it is over.
constexpr int kWaitTickMs = 20;
// How long the tool stays quiet after a question before it is asked.
constexpr int kQuestionQuietMs = 100;

// Starts `/bin/sh -c line` as leader of a process group of its own (Stop
// ends the group, so the tool goes with the shell), with `input` as its
// standard input and `errors` as its standard error, and none of our other
// files open. posix_spawn does not copy the address space of this large
// process as a fork would. Returns 0 with the shell's pid, or why it could
// not be started (such as a line longer than the system takes).
int SpawnShell(const std::string& line, int input, int errors, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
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
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// Both ends of a pipe, closed when it goes.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Ok() const { return read >= 0 && write >= 0; }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

// Reads the tool's standard error as it comes, from the event loop: every
// byte goes on to our own standard error unchanged and is handed to
// `onText`. At end of file it stops watching.
class ErrorWatch : public wxEventLoopSourceHandler {
 public:
  ErrorWatch(int fd, std::function<void(const std::string&)> onText) : fd_(fd), onText_(std::move(onText)) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    source_.reset(wxEventLoopBase::AddSourceForFD(fd_, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
  }
  ErrorWatch(const ErrorWatch&) = delete;
  ErrorWatch& operator=(const ErrorWatch&) = delete;

  // Takes whatever is waiting, without blocking.
  void Drain() {
    char block[4096];
    for (;;) {
      const ssize_t got = read(fd_, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0 || errno != EAGAIN) source_.reset();
        return;
      }
      WriteAll(STDERR_FILENO, block, static_cast<std::size_t>(got));
      onText_(std::string(block, static_cast<std::size_t>(got)));
    }
  }

  void OnReadWaiting() override { Drain(); }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override { Drain(); }

 private:
  int fd_;
  std::function<void(const std::string&)> onText_;
  std::unique_ptr<wxEventLoopSource> source_;
};

// Tells the waiting loop the moment the shell has ended, and reaps it: a
// pidfd becomes readable when its process exits. Where there is no pidfd,
// a short timer asks instead.
class ExitWatch : public wxEventLoopSourceHandler {
 public:
  ExitWatch(pid_t pid, std::function<void(int status)> onExit) : pid_(pid), onExit_(std::move(onExit)) {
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
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) return;  // not yet
    reaped_ = true;
    poll_.Stop();
    onExit_(done == pid_ ? status : 0);
  }

  pid_t pid_;
  std::function<void(int)> onExit_;
  int fd_ = -1;
  bool reaped_ = false;
  std::unique_ptr<wxEventLoopSource> source_;
  wxTimer poll_;
};

// The process group of the command running now, for the signal handler: a
// program told to end must not leave the tool running behind it, holding the
// phone's device and writing gammu.tmp.
volatile sig_atomic_t runningGroup = 0;
// A signal that came while the command was being started, before its group
// was known; it is acted on as soon as the group is.
volatile sig_atomic_t pendingSignal = 0;

void EndRunningCommandAndDie(int signal) {
  if (runningGroup == 0) {
    pendingSignal = signal;
    // The group may have become known meanwhile, after the starter looked.
    if (runningGroup == 0) return;
  }
  const pid_t group = runningGroup;
  if (group > 0) {
    kill(-group, SIGTERM);
    // The polite request first, as Stop does; then no more waiting.
    const timespec step{0, 10 * 1000 * 1000};
    for (int i = 0; i < kKillAfterMs / 10 && kill(-group, 0) == 0; ++i) nanosleep(&step, nullptr);
    kill(-group, SIGKILL);
  }
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// Puts the handler in place for the length of one command, from before the
// command starts: a signal that came in between would otherwise end the
// program and leave the tool behind.
class EndSignals {
 public:
  EndSignals() {
    pendingSignal = 0;
    struct sigaction action {};
    action.sa_handler = EndRunningCommandAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &saved_[i]);
  }
  // The command runs as `group`; a signal that came while it started is
  // acted on now.
  void Watch(pid_t group) {
    runningGroup = group;
    if (pendingSignal != 0) EndRunningCommandAndDie(pendingSignal);
  }
  ~EndSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    runningGroup = 0;
    // No command started, yet the program was told to end.
    if (pendingSignal != 0) raise(pendingSignal);
  }
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
  std::array<struct sigaction, 3> saved_{};
};

// Which signal ended the tool. The shell reports a tool's death by signal N
// as exit status 128 + N, the same as a tool that exits with that status; it
// also writes the signal's description on its standard error, which tells
// the two apart (for every signal but INT and PIPE, which it leaves unsaid).
int EndingSignal(int status, const ToolErrorText& errors) {
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) <= 128) return 0;
  const int signal = WEXITSTATUS(status) - 128;
  if (signal >= NSIG) return 0;
  // The description in the shell's language, or in plain C.
  std::vector<std::string> descriptions;
  if (locale_t here = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) {
    const locale_t before = uselocale(here);
    descriptions.push_back(strsignal(signal));
    uselocale(before);
    freelocale(here);
  }
  descriptions.push_back(strsignal(signal));
  for (const std::string& description : descriptions)
    if (errors.RecentLine(description) || errors.RecentLine(description + " (core dumped)")) return signal;
  return 0;
}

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

  // The one window input may reach, or none.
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

// What the user sees and can do while the program waits: no input reaches
// the windows, a busy cursor once the wait passes a tenth of a second (it
// costs a few milliseconds to put up and take down), and after a second the
// running window with Stop, which calls `onStop` once.
class Waiting {
 public:
  Waiting(wxWindow* parent, const wxString& shown, std::function<void()> onStop)
      : parent_(parent), shown_(shown), onStop_(std::move(onStop)) {}

  // Puts up the cursor and the window when their time has come; the window
  // waits while `windowMayShow` is false.
  void Tick(bool windowMayShow = true) {
    if (!busy_ && clock_.Time() >= kBusyCursorAfterMs) busy_.emplace();
    if (!window_ && windowMayShow && clock_.Time() >= kProgressAfterMs) {
      window_ = std::make_unique<CommandProgress>(parent_, shown_, [this] { Stop(); });
      window_->SetToolLine(toolLine_);
      blocker_.Allow(window_.get());
      window_->Show();
      window_->Raise();
    }
    if (window_ && !stopped_) window_->SetElapsedSeconds(clock_.Time() / 1000);
  }

  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    onStop_();
    if (window_) window_->MarkStopping();
  }
  bool Stopped() const { return stopped_; }

  // The tool's latest line of progress, for the window now or once it shows.
  void SetToolLine(const wxString& text) {
    toolLine_ = text;
    if (window_) window_->SetToolLine(text);
  }

  // Lets input reach `window` alone (a question box), or, with none, the
  // running window again.
  void AllowOnly(wxWindow* window) { blocker_.Allow(window ? window : window_.get()); }

  ~Waiting() {
    if (window_) window_->Hide();
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  wxWindow* parent_;
  wxString shown_;
  std::function<void()> onStop_;
  InputBlocker blocker_;
  std::optional<wxBusyCursor> busy_;
  wxStopWatch clock_;
  std::unique_ptr<CommandProgress> window_;
  wxString toolLine_;
  bool stopped_ = false;
};

}  // namespace

ShellEnd ShellCall(const wxString& line, const wxString& shown, wxWindow* parent, const std::string& input) {
  ShellEnd end;
  // An answer written after the tool has gone must not end this program.
  static const bool pipeSignalIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)pipeSignalIgnored;

  // The tool reads its answers (and a security code) from the one pipe and
  // writes its questions and progress into the other.
  Pipe toTool, fromTool;
  if (!toTool.Ok() || !fromTool.Ok()) {
    end.startError = errno;
    return end;
  }
  pid_t pid = -1;
  EndSignals endSignals;
  end.startError = SpawnShell(line.utf8_string(), toTool.read, fromTool.write, pid);
  toTool.CloseRead();
  fromTool.CloseWrite();
  if (end.startError != 0) return end;
  endSignals.Watch(pid);
  fcntl(toTool.write, F_SETFL, fcntl(toTool.write, F_GETFL) | O_NONBLOCK);
  WriteAll(toTool.write, input.data(), input.size());

  wxGUIEventLoop loop;
  bool ended = false;
  int status = 0;
  QuestionBox* asking = nullptr;
  ExitWatch watch(pid, [&](int exitStatus) {
    ended = true;
    status = exitStatus;
    // A question the tool can no longer take closes; the wait ends once its
    // box has gone (its own loop is the running one meanwhile).
    if (asking)
      asking->EndModal(wxID_NONE);
    else if (loop.IsRunning())
      loop.Exit();
  });

  bool killed = false;
  wxStopWatch sinceStop;
  Waiting waiting(parent, shown, [&] {
    sinceStop.Start();
    kill(-pid, SIGTERM);
  });

  ToolErrorText errors;
  wxTimer questionQuiet;
  ErrorWatch errorWatch(fromTool.read, [&](const std::string& bytes) {
    errors.Add(bytes);
    waiting.SetToolLine(DecodeToolText(errors.Latest()));
    // A question is asked once the tool has been quiet for a moment after it.
    questionQuiet.Stop();
    if (ParseQuestion(errors.Pending())) questionQuiet.StartOnce(kQuestionQuietMs);
  });
  questionQuiet.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const std::optional<ToolQuestion> question = ParseQuestion(errors.Pending());
    if (!question || ended || waiting.Stopped() || asking) return;
    QuestionBox box(parent, *question);
    asking = &box;
    waiting.AllowOnly(&box);
    const int answer = box.ShowModal();
    asking = nullptr;
    waiting.AllowOnly(nullptr);
    if (ended) {
      if (loop.IsRunning()) loop.Exit();
      return;
    }
    for (std::size_t i = 0; i < question->answers.size(); ++i)
      if (answer == QuestionBox::AnswerId(i)) {
        errors.Answered();
        const std::string word = question->answers[i] + "\n";
        WriteAll(toTool.write, word.data(), word.size());
        return;
      }
    waiting.Stop();  // Escape or the close box
  });

  wxTimer tick;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (ended) return;
    if (waiting.Stopped() && !killed && sinceStop.Time() >= kKillAfterMs) {
      killed = true;
      kill(-pid, SIGKILL);
    }
    waiting.Tick(!asking);
  });
  tick.Start(kTickMs);
  if (!ended) loop.Run();
  tick.Stop();
  questionQuiet.Stop();
  toTool.CloseWrite();
  end.stopped = waiting.Stopped();
  // The shell is gone; whatever it started that ignored the request goes now.
  if (end.stopped) kill(-pid, SIGKILL);
  errorWatch.Drain();
  if (!end.stopped) {
    end.signal = EndingSignal(status, errors);
    end.shellError = errors.ShellComplaint();
  }
  return end;
}

bool WaitWithProgress(wxWindow* parent, const wxString& shown, const std::function<bool()>& done,
                      const std::function<void()>& stop) {
  Waiting waiting(parent, shown, stop);
  wxGUIEventLoop loop;
  wxTimer tick;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (done()) {
      if (loop.IsRunning()) loop.Exit();
      return;
    }
    waiting.Tick();
  });
  tick.Start(kWaitTickMs);
  if (!done()) loop.Run();
  tick.Stop();
  return waiting.Stopped();
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? abbreviation : std::to_string(signal);
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
