#include "core/engine/ending.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvel {

namespace {

// How long the polite request to end has before the group is killed.
constexpr int kKillAfterMs = 300;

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

// Starts the guard of this process's commands: a small shell of its own,
// outside every command's group, reads the group of each command from a
// pipe that only this program and the command being started write, and
// kills the last one named when the pipe closes, which the system does
// however the program ends. A command that ends normally is taken off (0).
// Returns the pipe's end to write to, or -1.
int StartGuard() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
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
  // A group of its own, with no signal blocked or ignored: a Ctrl+C in the
  // terminal ends the program (which ends the command itself), not the guard.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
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

}  // namespace

ssize_t WriteWithoutPipeSignal(int fd, const char* bytes, std::size_t size) {
  sigset_t pipeSignal, before, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // One already waiting is not this write's to take.
  sigpending(&pending);
  const bool waiting = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const ssize_t done = write(fd, bytes, size);
  const int error = errno;
  if (done < 0 && error == EPIPE && !waiting) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return done;
}

EndingDuties::~EndingDuties() {
  if (guardFd_ >= 0 && guardOwner_ == getpid()) close(guardFd_);
}

void EndingDuties::CommandStarting() {
  pendingSignal_ = 0;
  commandActive_ = 1;
}

void EndingDuties::CommandRunning(pid_t group) {
  runningGroup_ = group;
  // A signal that came while the command started is acted on now, by the
  // handler that put it off.
  if (const int signal = pendingSignal_.exchange(0)) raise(signal);
}

void EndingDuties::CommandEnded() {
  runningGroup_ = 0;
  commandActive_ = 0;
  // No command started, yet the program was told to end.
  if (const int signal = pendingSignal_.exchange(0)) raise(signal);
}

int EndingDuties::GuardFd() {
  // A process forked from this one (a test's child) has a guard of its
  // own: the one it inherited watches its parent.
  if (guardOwner_ != getpid()) {
    guardFd_ = StartGuard();
    guardOwner_ = getpid();
  }
  return guardFd_;
}

void EndingDuties::GuardForget() {
  if (guardFd_ < 0 || guardOwner_ != getpid()) return;
  // A guard that is gone costs only its service.
  if (WriteWithoutPipeSignal(guardFd_, "0\n", 2) < 0) return;
}

bool EndingDuties::ReadyToEnd(int signal) {
  if (!commandActive_ || runningGroup_ != 0) return true;
  pendingSignal_ = signal;
  // The group may have become known meanwhile, after the starter looked.
  if (runningGroup_ == 0) return false;
  pendingSignal_ = 0;
  return true;
}

void EndingDuties::CarryOut() {
  const pid_t group = runningGroup_;
  if (group > 0) {
    kill(-group, SIGTERM);
    // The polite request first, as Stop does; then no more waiting.
    const timespec step{0, 10 * 1000 * 1000};
    for (int i = 0; i < kKillAfterMs / 10 && kill(-group, 0) == 0; ++i) nanosleep(&step, nullptr);
    kill(-group, SIGKILL);
  }
  // The tool no longer writes: what it was writing can be undone now.
  for (Step& step : steps_) {
    if (!step.used) continue;
    if (step.backTo[0] != '\0')
      rename(step.path, step.backTo);
    else if (step.folder)
      RemoveFolderNow(step.path);
    else
      unlink(step.path);
  }
}

int EndingDuties::Register(const std::string& path, const std::string& backTo, bool folder) {
  const auto keep = [](char* place, std::size_t size, const std::string& text) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(place, text.data(), length);
    place[length] = '\0';
  };
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    Step& step = steps_[i];
    if (step.used) continue;
    keep(step.path, sizeof step.path, path);
    keep(step.backTo, sizeof step.backTo, backTo);
    step.folder = folder;
    step.used = 1;  // last: the handler reads a slot only once it is whole
    return static_cast<int>(i);
  }
  return -1;
}

void EndingDuties::Unregister(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < steps_.size()) steps_[static_cast<std::size_t>(slot)].used = 0;
}

}  // namespace quorvel
