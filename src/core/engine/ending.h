#pragma once
// What has to happen when the program ends part way through its work: the
// command it runs must not outlive it (holding the phone's device and
// writing its answer), and the step it is part way through is undone (a
// half-written file goes, a file set aside comes back). The program's own
// signal policy (src/app) carries these out when it is told to end; the
// guard below kills the command when nothing of the program can (SIGKILL,
// a crash). Nothing here changes how the process handles signals: whoever
// owns the duties decides that.
#include <signal.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <string>

namespace quorvel {

class EndingDuties {
 public:
  // How many undo steps may be registered at once.
  static constexpr std::size_t kSteps = 8;

  EndingDuties() = default;
  // The guard lets go of the last command (there is none by then).
  ~EndingDuties();
  EndingDuties(const EndingDuties&) = delete;
  EndingDuties& operator=(const EndingDuties&) = delete;

  // The length of one command, from before it starts: an ending signal that
  // comes before its group is known waits for it (the program would
  // otherwise end and leave the tool behind), and is raised again once the
  // group is known, or once the command could not start.
  void CommandStarting();
  void CommandRunning(pid_t group);
  void CommandEnded();

  // The guard's end of its pipe, for a command about to start: the command
  // writes its own group there before it runs anything (so that a program
  // killed right after starting it leaves nothing behind); -1 without a
  // guard. The guard is started for this process on first use (a process
  // forked from this one starts its own).
  int GuardFd();
  // The command ended normally: the guard forgets it.
  void GuardForget();

  // For the signal handler of the program's policy (async-signal-safe).
  // False when the signal must wait for a command's group, which comes
  // soon: the handler returns, and the signal is raised again then.
  bool ReadyToEnd(int signal);
  // Ends the running command's group (asked first, as Stop does, then
  // killed) and undoes every registered step (async-signal-safe).
  void CarryOut();

  // An undo step: removes `path` (with `folder`, a folder of the program's
  // own and the files in it), or with `backTo` renames `path` to it.
  // Returns its slot, -1 when every slot is taken.
  int Register(const std::string& path, const std::string& backTo, bool folder);
  void Unregister(int slot);

 private:
  struct Step {
    std::atomic<int> used{0};
    bool folder = false;
    char path[4096] = {};
    char backTo[4096] = {};  // empty: remove `path`
  };

  // The process group of the command running now; 0 when none.
  std::atomic<pid_t> runningGroup_{0};
  // A signal that came while the command was being started.
  std::atomic<int> pendingSignal_{0};
  // Whether a command is being started or runs.
  std::atomic<int> commandActive_{0};
  std::array<Step, kSteps> steps_{};

  int guardFd_ = -1;
  pid_t guardOwner_ = 0;
};

// write(), without the SIGPIPE a pipe whose reader has gone raises: the
// call fails with EPIPE instead, whatever the process does with the signal.
ssize_t WriteWithoutPipeSignal(int fd, const char* bytes, std::size_t size);

// While one lives, `duties` undo its step when the program is told to end.
class EndingUndo {
 public:
  EndingUndo(const EndingUndo&) = delete;
  EndingUndo& operator=(const EndingUndo&) = delete;

 protected:
  EndingUndo(EndingDuties& duties, const std::string& path, const std::string& backTo, bool folder)
      : duties_(duties), slot_(duties.Register(path, backTo, folder)) {}
  ~EndingUndo() { duties_.Unregister(slot_); }

 private:
  EndingDuties& duties_;
  int slot_;
};

// Removes `path`: a file the program is part way through writing, or
// (`folder`) a folder of its own.
class RemovedIfEnded : public EndingUndo {
 public:
  RemovedIfEnded(EndingDuties& duties, const std::string& path, bool folder = false)
      : EndingUndo(duties, path, {}, folder) {}
};

// Puts `aside` back as `path`: a file set aside while another is written
// in its place.
class PutBackIfEnded : public EndingUndo {
 public:
  PutBackIfEnded(EndingDuties& duties, const std::string& aside, const std::string& path)
      : EndingUndo(duties, aside, path, false) {}
};

}  // namespace quorvel
