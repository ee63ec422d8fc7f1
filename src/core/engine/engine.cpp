#include "core/engine/engine.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

// The library preloaded into the shell to report the signals that ended its
// commands: beside the program in the build tree (the tests one folder
// down), under libexec when installed; empty when there is none.
const std::string& WaitReporter() {
  static const std::string path = [] {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::string();
    const std::string exe(self, static_cast<std::size_t>(length));
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    for (const char* place : {"", "../", "../libexec/quorvel/"}) {
      const std::string candidate = folder + place + "quorvel-wait-report.so";
      if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return std::string();
  }();
  return path;
}

// The shell every command runs in.
constexpr const char* kShell = "/bin/sh";

// The ELF header of the program in `path`; false when it is none.
bool ReadElfHeader(int fd, ElfW(Ehdr) & header) {
  return pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
         std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0;
}

// Whether `shell` takes the preloaded reporter: a program of this machine's
// kind that the system's loader starts (it names a program interpreter). A
// statically linked shell (busybox-static) loads no library: it would hand
// LD_PRELOAD and the report's descriptor on to every command it runs, and
// the reporter would end up inside the tool. Looked at for every command, as
// the shell may be replaced while the program runs.
bool TakesPreload(const char* shell) {
  static const int ownMachine = [] {
    ElfW(Ehdr) own{};
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ReadElfHeader(fd, own);
    if (fd >= 0) close(fd);
    return read ? own.e_machine * 256 + own.e_ident[EI_CLASS] : -1;
  }();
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

// The shell's environment: ours with the reporter preloaded (`reporter`)
// and, for a run whose answer the program reads, the tool's words and dates
// in English and UTF-8 whatever the user's language.
std::vector<std::string> ShellEnvironment(bool englishAnswers, bool reporter) {
  std::vector<std::string> entries;
  std::string preloaded;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (englishAnswers && (text.rfind("LANGUAGE=", 0) == 0 || text.rfind("LC_ALL=", 0) == 0)) continue;
    if (reporter && text.rfind("LD_PRELOAD=", 0) == 0) {
      preloaded = text.substr(11);
      continue;
    }
    entries.push_back(text);
  }
  if (englishAnswers) entries.push_back("LC_ALL=C.UTF-8");
  if (reporter) {
    entries.push_back("LD_PRELOAD=" + WaitReporter() + (preloaded.empty() ? "" : " " + preloaded));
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

// A process started in a new process group of its own, with no signal
// blocked and every signal at its default: signals this program ignores
// would otherwise stay ignored across exec.
void InGroupOfItsOwn(posix_spawnattr_t& attributes) {
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
}

// Starts `/bin/sh -c line` as leader of a process group of its own (Stop
// ends the group, so the tool goes with the shell), with `input` as its
// standard input and `errors` as its standard error, and none of our other
// files open. posix_spawn does not copy the address space of this large
// process as a fork would. Returns 0 with the shell's pid, or why it could
// not be started (such as a line longer than the system takes).
int SpawnShell(const std::string& line, int input, int errors, int report, bool englishAnswers, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  if (report >= 0) posix_spawn_file_actions_adddup2(&actions, report, kReportFd);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  posix_spawn_file_actions_addclosefrom_np(&actions, report >= 0 ? kReportFd + 1 : STDERR_FILENO + 1);
#endif
  posix_spawnattr_t attributes;
  InGroupOfItsOwn(attributes);

  std::vector<std::string> entries = ShellEnvironment(englishAnswers, report >= 0);
  std::vector<char*> environment;
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);
  const char* const argv[] = {kShell, "-c", line.c_str(), nullptr};
  const int error =
      posix_spawn(&pid, kShell, &actions, &attributes, const_cast<char* const*>(argv), environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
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

// Passes the tool's standard error on to ours without ever waiting for it:
// where ours is a pipe nobody reads, the window would otherwise freeze. What
// cannot be written at once is dropped, and said so once it can be.
void CopyToOwnError(const char* bytes, std::size_t size) {
  static std::size_t dropped = 0;  // our standard error is the process's own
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

// The process group of the command running now, for the signal handler: a
// program told to end must not leave the tool running behind it, holding the
// phone's device and writing gammu.tmp.
volatile sig_atomic_t runningGroup = 0;
// A signal that came while the command was being started, before its group
// was known; it is acted on as soon as the group is.
volatile sig_atomic_t pendingSignal = 0;

// Whether a command is being started or runs: a signal then waits for the
// command's group to be known.
volatile sig_atomic_t commandActive = 0;

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// What the program undoes when told to end, kept where the handler may read
// it: files part way written and folders of its own go, a file set aside
// while another was written in its place goes back.
struct Removal {
  volatile sig_atomic_t used;
  bool folder;
  char path[4096];
  char backTo[4096];  // empty: remove `path`
};
std::array<Removal, 8> removals{};

// Removes a folder of the program's own and the files in it, with calls a
// signal handler may make (no memory is allocated).
void RemoveFolderNow(const char* path) {
  const int dir = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    alignas(8) char block[4096];
    for (;;) {
      const long got = syscall(SYS_getdents64, dir, block, sizeof block);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        // struct linux_dirent64: inode, offset, record length, type, name
        unsigned short length;
        std::memcpy(&length, block + at + 16, sizeof length);
        const char* name = block + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(dir, name, 0) != 0)
          unlinkat(dir, name, AT_REMOVEDIR);
        at += length;
      }
    }
    close(dir);
  }
  rmdir(path);
}

void RemoveRegistered() {
  for (Removal& removal : removals) {
    if (!removal.used) continue;
    if (removal.backTo[0] != '\0')
      rename(removal.path, removal.backTo);
    else if (removal.folder)
      RemoveFolderNow(removal.path);
    else
      unlink(removal.path);
  }
}

// The one handler of the ending signals: the running command's group ends
// first (a program told to end must not leave the tool behind, holding the
// phone's device), then the program's own files go, then the program ends
// as the signal asks.
void OnEndingSignal(int signal) {
  if (commandActive && runningGroup == 0) {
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
  // The tool no longer writes: what it was writing can be undone now.
  RemoveRegistered();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// Put in place the first time a command starts or a file is registered, and
// kept: with nothing running and nothing registered it ends the program as
// the default would.
void InstallEndingHandler() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
    return true;
  }();
  (void)installed;
}

// Marks the length of one command, from before it starts: a signal that
// came in between would otherwise end the program and leave the tool
// behind.
class EndSignals {
 public:
  EndSignals() {
    InstallEndingHandler();
    pendingSignal = 0;
    commandActive = 1;
  }
  // The command runs as `group`; a signal that came while it started is
  // acted on now.
  void Watch(pid_t group) {
    runningGroup = group;
    if (pendingSignal != 0) OnEndingSignal(pendingSignal);
  }
  ~EndSignals() {
    runningGroup = 0;
    commandActive = 0;
    // No command started, yet the program was told to end.
    if (pendingSignal != 0) raise(pendingSignal);
  }
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
};

// Ends the running command's process group when this program is gone
// without a word (SIGKILL, a crash), which no handler of its own can see: a
// small shell of its own, outside the command's group and started once,
// reads the group of each command from a pipe only this program writes, and
// kills the last one named when the pipe closes, which the system does
// however the program ends. A command that ends normally is taken off (0).
class GroupGuard {
 public:
  static void Watch(pid_t group) {
    // A process forked from this one (a test's child) has a guard of its
    // own: the one it inherited watches its parent.
    static int fd = -1;
    static pid_t owner = 0;
    if (owner != getpid()) {
      if (fd >= 0) close(fd);
      fd = Start();
      owner = getpid();
    }
    if (fd < 0) return;
    const std::string line = std::to_string(group) + "\n";
    // SIGPIPE is ignored: a guard that is gone costs only its service.
    if (write(fd, line.data(), line.size()) < 0) return;
  }

 private:
  static int Start() {
    int ends[2];
    if (MakePipe(ends) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // Out of the working folder, which the user may want to remove.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    posix_spawnattr_t attributes;
    // A group of its own: a Ctrl+C in the terminal ends the program (which
    // ends the command itself), not the guard.
    InGroupOfItsOwn(attributes);
    const char* const argv[] = {
        "/bin/sh", "-c",
        "while read group; do last=$group; done; [ \"${last:-0}\" -gt 0 ] 2>/dev/null && kill -9 -\"$last\"", nullptr};
    char* const environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (error != 0) {
      close(ends[1]);
      return -1;
    }
    return ends[1];
  }
};

// One command at a time runs; its handler lives as long as it does.
std::optional<EndSignals>& Signals() {
  static std::optional<EndSignals> signals;
  return signals;
}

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

ToolProcess::ToolProcess(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

ToolProcess::~ToolProcess() {
  if (pid_ > 0 && !ended_) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    GroupGuard::Watch(0);
  }
  CloseFd(inputFd_);
  CloseFd(errorFd_);
  CloseFd(exitFd_);
  CloseFd(reportFd_);
  Signals().reset();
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
  // An answer written after the tool has gone must not end this program.
  static const bool pipeSignalIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)pipeSignalIgnored;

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
  if (!WaitReporter().empty() && TakesPreload(kShell) && MakePipe(report) != 0) report[0] = report[1] = -1;
  Signals().emplace();
  const int error = SpawnShell(line, toTool[0], fromTool[1], report[1], englishAnswers, pid_);
  close(toTool[0]);
  close(fromTool[1]);
  CloseFd(report[1]);
  reportFd_ = report[0];
  if (reportFd_ >= 0) fcntl(reportFd_, F_SETFL, fcntl(reportFd_, F_GETFL) | O_NONBLOCK);
  inputFd_ = toTool[1];
  errorFd_ = fromTool[0];
  if (error != 0) {
    pid_ = -1;
    Signals().reset();
    return error;
  }
  Signals()->Watch(pid_);
  GroupGuard::Watch(pid_);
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
    const ssize_t done = write(inputFd_, pending_.data() + unwritten_, pending_.size() - unwritten_);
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
    CopyToOwnError(block, static_cast<std::size_t>(got));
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
  GroupGuard::Watch(0);
  Signals().reset();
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

ShellEnd RunToEnd(const std::string& line, const std::string& input,
                  const std::function<std::optional<std::string>(const ToolQuestion&)>& ask, bool englishAnswers) {
  ToolProcess* self = nullptr;
  ToolProcess process({{}, [&](const ToolQuestion& question) {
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

EndingUndo::EndingUndo(const std::string& path, const std::string& backTo, bool folder) {
  InstallEndingHandler();
  const auto keep = [](char* place, std::size_t size, const std::string& text) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(place, text.data(), length);
    place[length] = '\0';
  };
  for (std::size_t i = 0; i < removals.size(); ++i) {
    Removal& removal = removals[i];
    if (removal.used) continue;
    keep(removal.path, sizeof removal.path, path);
    keep(removal.backTo, sizeof removal.backTo, backTo);
    removal.folder = folder;
    removal.used = 1;  // last: the handler reads a slot only once it is whole
    slot_ = static_cast<int>(i);
    return;
  }
}

EndingUndo::~EndingUndo() {
  if (slot_ >= 0) removals[static_cast<std::size_t>(slot_)].used = 0;
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? abbreviation : std::to_string(signal);
}

void RemoveFile(const char* name) { std::remove(name); }

}  // namespace quorvel
