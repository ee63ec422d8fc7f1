// Loaded into the shell that runs a command (LD_PRELOAD): tells the program
// which signal ended a command the shell waited for. The shell reports a
// death by SIGINT or SIGPIPE only as exit status 130 or 141, which the tool
// also uses for answers of its own; this tells them apart. It writes one line
// per such death ("2\n") to the descriptor named by QUORVEL_WAIT_REPORT, and
// takes itself out of the environment so that the shell's commands run as
// they would without it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int report = -1;

// Whether this process runs the shell the program started: the library is
// meant for it alone. A shell that passes LD_PRELOAD on without loading it
// (a statically linked one) would otherwise put it into the tool.
bool InTheShell() {
  const char* shell = std::getenv("QUORVEL_WAIT_SHELL");
  struct stat self;
  if (!shell || stat("/proc/self/exe", &self) != 0) return false;
  char own[64];
  std::snprintf(own, sizeof own, "%llu:%llu", static_cast<unsigned long long>(self.st_dev),
                static_cast<unsigned long long>(self.st_ino));
  return std::strcmp(own, shell) == 0;
}

__attribute__((constructor)) void TakeReportDescriptor() {
  if (const char* fd = std::getenv("QUORVEL_WAIT_REPORT")) {
    const int named = std::atoi(fd);
    struct stat about;
    if (InTheShell()) {
      // The shell keeps the report; the commands it starts never get it.
      report = named;
      if (fcntl(report, F_SETFD, FD_CLOEXEC) != 0) report = -1;
    } else if (named > 2 && fstat(named, &about) == 0 && S_ISFIFO(about.st_mode)) {
      // The report's pipe, handed on by a shell that did not load this
      // library: it is no descriptor of this program's.
      close(named);
    }
  }
  unsetenv("QUORVEL_WAIT_REPORT");
  unsetenv("QUORVEL_WAIT_SHELL");
  // What was preloaded before this library stays preloaded for the commands.
  if (const char* before = std::getenv("QUORVEL_PRELOAD_BEFORE"))
    setenv("LD_PRELOAD", before, 1);
  else
    unsetenv("LD_PRELOAD");
  unsetenv("QUORVEL_PRELOAD_BEFORE");
}

void Tell(pid_t pid, const int* status) {
  if (report < 0 || pid <= 0 || !WIFSIGNALED(*status)) return;
  char line[16];
  const int length = std::snprintf(line, sizeof line, "%d\n", WTERMSIG(*status));
  if (length > 0 && write(report, line, static_cast<std::size_t>(length)) < 0) report = -1;
}

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

pid_t wait3(int* status, int options, struct rusage* usage) {
  static const auto real = Real<pid_t (*)(int*, int, struct rusage*)>("wait3");
  int own = 0;
  if (!status) status = &own;
  const pid_t pid = real(status, options, usage);
  Tell(pid, status);
  return pid;
}

pid_t wait4(pid_t which, int* status, int options, struct rusage* usage) {
  static const auto real = Real<pid_t (*)(pid_t, int*, int, struct rusage*)>("wait4");
  int own = 0;
  if (!status) status = &own;
  const pid_t pid = real(which, status, options, usage);
  Tell(pid, status);
  return pid;
}

pid_t waitpid(pid_t which, int* status, int options) {
  static const auto real = Real<pid_t (*)(pid_t, int*, int)>("waitpid");
  int own = 0;
  if (!status) status = &own;
  const pid_t pid = real(which, status, options);
  Tell(pid, status);
  return pid;
}
}
