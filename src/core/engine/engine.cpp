#include "core/engine/engine.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/engine/program_module.h"

extern char** environ;

namespace quorvel {

namespace {

// How long the polite request to end has before the group is killed.
constexpr int kKillAfterMs = 300;
// How long the tool stays quiet after a question before it is asked.
constexpr int kQuestionQuietMs = 100;
// How often the end is looked for where there is no pidfd.
constexpr int kExitPollMs = 5;

// The descriptor the shell's preloaded reporter writes the ending signals to.
constexpr int kReportFd = 3;

// The ELF header of the program in `path`; false when it is none.
bool ReadElfHeader(int fd, ElfW(Ehdr) & header) {
  return pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
         std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0;
}

// This program's machine and word size, as its ELF header says; -1 when unknown.
int OwnMachine() {
  ElfW(Ehdr) own{};
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  const bool read = fd >= 0 && ReadElfHeader(fd, own);
  if (fd >= 0) close(fd);
  return read ? own.e_machine * 256 + own.e_ident[EI_CLASS] : -1;
}

// The shell every command runs in.
constexpr const char* kShell = "/bin/sh";

// Whether `shell` takes the preloaded reporter: a program of this machine's
// kind that the system's loader starts (it names a program interpreter). A
// statically linked shell (busybox-static) loads no library: it would hand
// LD_PRELOAD and the report's descriptor on to every command it runs, and
// the reporter would end up inside the tool. Looked at for every command, as
// the shell may be replaced while the program runs.
bool TakesPreload(const char* shell, int ownMachine) {
  const int fd = open(shell, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ElfW(Ehdr) header{};
  bool interpreter = false;
  if (ReadElfHeader(fd, header) && header.e_machine * 256 + header.e_ident[EI_CLASS] == ownMachine &&
      header.e_phentsize == sizeof(ElfW(Phdr)))
    for (int i = 0; i < header.e_phnum && !interpreter; ++i) {
      ElfW(Phdr) part{};
      if (pread(fd, &part, sizeof part, static_cast<off_t>(header.e_phoff + i * sizeof part)) != sizeof part) break;
      interpreter = part.p_type == PT_INTERP;
    }
  close(fd);
  return interpreter;
}

// The shell's environment: ours with the reporter preloaded (`reporter`,
// none when empty)
// and, for a run whose answer the program reads, the tool's words and dates
// in English and UTF-8 whatever the user's language.
std::vector<std::string> ShellEnvironment(bool englishAnswers, const std::string& reporter) {
  std::vector<std::string> entries;
  std::string preloaded;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (englishAnswers && (text.rfind("LANGUAGE=", 0) == 0 || text.rfind("LC_ALL=", 0) == 0)) continue;
    if (!reporter.empty() && text.rfind("LD_PRELOAD=", 0) == 0) {
      preloaded = text.substr(11);
      continue;
    }
    entries.push_back(text);
  }
  if (englishAnswers) entries.push_back("LC_ALL=C.UTF-8");
  if (!reporter.empty()) {
    entries.push_back("LD_PRELOAD=" + reporter + (preloaded.empty() ? "" : " " + preloaded));
    if (!preloaded.empty()) entries.push_back("QUORVEL_PRELOAD_BEFORE=" + preloaded);
    entries.push_back("QUORVEL_WAIT_REPORT=" + std::to_string(kReportFd));
    // Which program the reporter belongs in: loaded into any other, it
    // takes nothing and reports nothing.
    struct stat shell;
    if (stat(kShell, &shell) == 0)
      entries.push_back("QUORVEL_WAIT_SHELL=" + std::to_string(shell.st_dev) + ":" + std::to_string(shell.st_ino));
  }
  return entries;
}

// What the shell's process does between its start and the shell: prepared
// beforehand, as the child shares this process's memory and may allocate
// nothing.
struct ShellStart {
  char* const* argv;
  char* const* environment;
  int input, errors, report, guard;
  int error;  // why the child could not run the shell; 0 while it could
};

// Writes `pid` and a line end into `text`; returns the length.
int PidLine(pid_t pid, char* text) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  } while (pid > 0 && n < 20);
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\n';
  return n + 1;
}

// The child side of SpawnShell, until the shell runs: only calls a signal
// handler could make.
int ShellChild(void* argument) {
  auto* start = static_cast<ShellStart*>(argument);
  // Every signal at its default (signals this program ignores would stay
  // ignored across exec, and its handlers are no business of the shell's)
  // before any is let through again.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
  const bool ready = setpgid(0, 0) == 0 && dup2(start->input, STDIN_FILENO) >= 0 &&
                     dup2(start->errors, STDERR_FILENO) >= 0 &&
                     (start->report < 0 || dup2(start->report, kReportFd) >= 0);
  if (ready && start->guard >= 0) {
    // The guard knows the group before anything of the command runs: a
    // program killed at any moment from here on leaves nothing behind.
    // A guard that is gone costs only its service: the SIGPIPE its pipe
    // raises then is discarded while ignored, before the default is back.
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignored, nullptr);
    char line[24];
    if (write(start->guard, line, static_cast<std::size_t>(PidLine(getpid(), line))) < 0) errno = 0;
    sigaction(SIGPIPE, &byDefault, nullptr);
  }
  if (ready) {
    const unsigned first = start->report >= 0 ? kReportFd + 1 : STDERR_FILENO + 1;
    if (syscall(SYS_close_range, first, ~0U, 0) != 0)
      for (int fd = static_cast<int>(first); fd < 65536; ++fd) close(fd);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(kShell, start->argv, start->environment);
  }
  start->error = errno != 0 ? errno : ECHILD;
  _exit(127);
}

// Starts `/bin/sh -c line` as leader of a process group of its own (Stop
// ends the group, so the tool goes with the shell), with `input` as its
// standard input and `errors` as its standard error, and none of our other
// files open. Like posix_spawn, it does not copy the address space of this
// large process as a fork would: this process waits while the child,
// sharing its memory, gets ready and starts the shell. Unlike posix_spawn,
// the child tells the guard (`guard`) its group itself before the shell
// runs. Returns 0 with the shell's pid, or why it could not be started
// (such as a line longer than the system takes).
int SpawnShell(const std::string& line, int input, int errors, int report, int guard, bool englishAnswers,
               const std::string& reporter, pid_t& pid) {
  std::vector<std::string> entries = ShellEnvironment(englishAnswers, report >= 0 ? reporter : std::string());
  std::vector<char*> environment;
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);
  const char* const argv[] = {kShell, "-c", line.c_str(), nullptr};
  ShellStart start{const_cast<char* const*>(argv), environment.data(), input, errors, report, guard, 0};
  std::vector<char> stack(64 * 1024);

  // No handler of this program may run in the child while it shares this
  // process's memory: every signal waits until the child has gone its way.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  const pid_t child = clone(ShellChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  const int cloneError = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) return cloneError;
  if (start.error != 0) {
    waitpid(child, nullptr, 0);
    return start.error;
  }
  pid = child;
  return 0;
}

int MakePipe(int ends[2]) { return pipe2(ends, O_CLOEXEC); }

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

}  // namespace

ToolHost::ToolHost() : reporter_(FindProgramModule("quorvel-wait-report.so")), ownMachine_(OwnMachine()) {}

bool ToolHost::TakesPreload(const char* shell) const {
  return !reporter_.empty() && quorvel::TakesPreload(shell, ownMachine_);
}

void ToolHost::CopyToOwnError(const char* bytes, std::size_t size) {
  std::size_t& dropped = dropped_;
  pollfd ready{STDERR_FILENO, POLLOUT, 0};
  const auto writable = [&ready] { return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT); };
  if (dropped > 0 && writable()) {
    const std::string note =
        "[" + std::to_string(dropped) + " bytes of the tool's messages could not be copied here]\n";
    dropped = 0;
    WriteAll(STDERR_FILENO, note.data(), std::min<std::size_t>(note.size(), PIPE_BUF));
  }
  while (size > 0) {
    if (!writable()) {
      dropped += size;
      return;
    }
    // A write of at most PIPE_BUF bytes into a pipe with room does not wait.
    const ssize_t done = write(STDERR_FILENO, bytes, std::min<std::size_t>(size, PIPE_BUF));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      dropped += size;
      return;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

namespace {

// Which signal ended the tool. The shell reports a tool's death by signal N
// as exit status 128 + N, the same as a tool that exits with that status; it
// also writes the signal's description on its standard error, which tells
// the two apart (for every signal but INT and PIPE, which it leaves unsaid:
// for those the reporter preloaded into the shell says which signal ended
// the last command it waited for).
int EndingSignal(int status, const ToolErrorText& errors, int lastReported) {
  if (WIFSIGNALED(status)) return WTERMSIG(status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) <= 128) return 0;
  const int signal = WEXITSTATUS(status) - 128;
  if (signal >= NSIG) return 0;
  // The shell's last command ended by this signal, as its reporter saw.
  if (signal == lastReported) return signal;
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

}  // namespace

ToolProcess::ToolProcess(ToolHost& host, Callbacks callbacks) : host_(host), callbacks_(std::move(callbacks)) {}

ToolProcess::~ToolProcess() {
  if (pid_ > 0 && !ended_) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    host_.Ending().GuardForget();
  }
  CloseFd(inputFd_);
  CloseFd(errorFd_);
  CloseFd(exitFd_);
  CloseFd(reportFd_);
  EndCommand();
}

void ToolProcess::EndCommand() {
  if (!marked_) return;
  marked_ = false;
  host_.Ending().CommandEnded();
}

int ToolProcess::LastReportedSignal() {
  if (reportFd_ < 0) return 0;
  // The shell has ended: everything it reported is there (a child it left
  // may still hold the pipe, so nothing is waited for).
  std::string lines;
  char block[256];
  for (ssize_t got; (got = read(reportFd_, block, sizeof block)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    lines.append(block, static_cast<std::size_t>(got));
  }
  CloseFd(reportFd_);
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  const std::size_t last = lines.rfind('\n');
  return lines.empty() ? 0 : std::atoi(lines.c_str() + (last == std::string::npos ? 0 : last + 1));
}

int ToolProcess::Start(const std::string& line, const std::string& input, bool englishAnswers) {
  // The tool reads its answers (and a security code) from the one pipe and
  // writes its questions and progress into the other.
  int toTool[2], fromTool[2];
  if (MakePipe(toTool) != 0) return errno;
  if (MakePipe(fromTool) != 0) {
    const int error = errno;
    close(toTool[0]);
    close(toTool[1]);
    return error;
  }
  // The shell's reporter tells through a third pipe which signals ended its
  // commands; without a reporter, or a shell that takes it, there is none.
  int report[2] = {-1, -1};
  if (host_.TakesPreload(kShell) && MakePipe(report) != 0) report[0] = report[1] = -1;
  EndingDuties& ending = host_.Ending();
  ending.CommandStarting();
  marked_ = true;
  const int error =
      SpawnShell(line, toTool[0], fromTool[1], report[1], ending.GuardFd(), englishAnswers, host_.WaitReporter(), pid_);
  close(toTool[0]);
  close(fromTool[1]);
  CloseFd(report[1]);
  reportFd_ = report[0];
  if (reportFd_ >= 0) fcntl(reportFd_, F_SETFL, fcntl(reportFd_, F_GETFL) | O_NONBLOCK);
  inputFd_ = toTool[1];
  errorFd_ = fromTool[0];
  if (error != 0) {
    pid_ = -1;
    // The child named itself to the guard before it failed.
    ending.GuardForget();
    EndCommand();
    return error;
  }
  ending.CommandRunning(pid_);
  fcntl(inputFd_, F_SETFL, fcntl(inputFd_, F_GETFL) | O_NONBLOCK);
  fcntl(errorFd_, F_SETFL, fcntl(errorFd_, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
  exitFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
#endif
  pending_ = input;
  unwritten_ = 0;
  endInput_ = !input.empty();
  WriteInput();
  return 0;
}

void ToolProcess::WriteInput() {
  while (inputFd_ >= 0 && unwritten_ < pending_.size()) {
    // A tool that has gone must not end this program through SIGPIPE.
    const ssize_t done = WriteWithoutPipeSignal(inputFd_, pending_.data() + unwritten_, pending_.size() - unwritten_);
    if (done < 0 && errno == EINTR) continue;
    // The pipe is full: the rest goes once the tool has read some.
    if (done < 0 && errno == EAGAIN) return;
    // The tool closed its standard input: nothing more reaches it.
    if (done <= 0) CloseFd(inputFd_);
    if (done > 0) unwritten_ += static_cast<std::size_t>(done);
  }
  pending_.clear();
  unwritten_ = 0;
  if (endInput_) CloseFd(inputFd_);
}

int ToolProcess::NextDueMs() const {
  if (ended_) return -1;
  const auto left = [](Clock::time_point at, int ms) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at).count();
    return static_cast<int>(std::max<long long>(0, ms - passed));
  };
  int due = exitFd_ < 0 ? kExitPollMs : -1;
  const auto sooner = [&due](int ms) { due = due < 0 ? ms : std::min(due, ms); };
  if (question_ && !asked_ && !stopped_ && inputFd_ >= 0) sooner(left(quietSince_, kQuestionQuietMs));
  if (stopped_ && !killed_) sooner(left(stoppedAt_, kKillAfterMs));
  return due;
}

void ToolProcess::ReadErrors() {
  if (errorFd_ < 0) return;
  char block[4096];
  for (;;) {
    const ssize_t got = read(errorFd_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0 || errno != EAGAIN) CloseFd(errorFd_);
      return;
    }
    host_.CopyToOwnError(block, static_cast<std::size_t>(got));
    errors_.Add(std::string(block, static_cast<std::size_t>(got)));
    if (callbacks_.progress) callbacks_.progress(errors_.Latest());
    // A question is asked once the tool has been quiet for a moment after it;
    // more text before then makes it no question, or a new one.
    quietSince_ = Clock::now();
    if (!asked_) question_ = ParseQuestion(errors_.Pending());
  }
}

void ToolProcess::Reap() {
  if (ended_ || pid_ <= 0) return;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == 0) return;  // not yet
  ended_ = true;
  status_ = done == pid_ ? status : 0;
  // Whatever the command left running in its group (a tool's background
  // child) ends with it.
  kill(-pid_, SIGKILL);
  host_.Ending().GuardForget();
  EndCommand();
}

void ToolProcess::Step() {
  WriteInput();
  ReadErrors();
  if (stopped_ && !killed_ && NextDueMs() == 0) {
    killed_ = true;
    kill(-pid_, SIGKILL);
  }
  Reap();
  if (ended_ || stopped_ || asked_ || !question_) return;
  // No answer could reach a tool whose standard input has ended: it reads
  // the end and goes on by itself.
  if (inputFd_ < 0) return;
  const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quietSince_).count();
  if (quiet < kQuestionQuietMs) return;
  asked_ = true;
  if (callbacks_.question) callbacks_.question(*question_);
}

void ToolProcess::Answer(const std::string& word) {
  if (!asked_) return;
  asked_ = false;
  question_.reset();
  errors_.Answered();
  if (inputFd_ < 0) return;
  pending_ += word + "\n";
  WriteInput();
}

void ToolProcess::Stop() {
  if (stopped_ || ended_ || pid_ <= 0) return;
  stopped_ = true;
  stoppedAt_ = Clock::now();
  kill(-pid_, SIGTERM);
}

ShellEnd ToolProcess::Finish() {
  ShellEnd end;
  CloseFd(inputFd_);
  end.stopped = stopped_;
  if (ended_ && WIFEXITED(status_)) end.exitStatus = WEXITSTATUS(status_);
  // The shell is gone; whatever it started that ignored the request goes now.
  if (stopped_) kill(-pid_, SIGKILL);
  ReadErrors();
  if (!stopped_) {
    end.signal = EndingSignal(status_, errors_, LastReportedSignal());
    end.shellError = errors_.ShellComplaint();
  }
  return end;
}

ShellEnd RunToEnd(ToolHost& host, const std::string& line, const std::string& input,
                  const std::function<std::optional<std::string>(const ToolQuestion&)>& ask, bool englishAnswers) {
  ToolProcess* self = nullptr;
  ToolProcess process(host, {{}, [&](const ToolQuestion& question) {
                               const std::optional<std::string> answer = ask(question);
                               if (answer)
                                 self->Answer(*answer);
                               else
                                 self->Stop();
                             }});
  self = &process;
  ShellEnd end;
  end.startError = process.Start(line, input, englishAnswers);
  if (end.startError != 0) return end;
  while (!process.Ended()) {
    pollfd watched[3] = {
        {process.ErrorFd(), POLLIN, 0}, {process.ExitFd(), POLLIN, 0}, {process.InputFd(), POLLOUT, 0}};
    poll(watched, 3, process.NextDueMs());
    process.Step();
  }
  return process.Finish();
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? abbreviation : std::to_string(signal);
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
