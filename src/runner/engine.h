#pragma once
// The process side of running a command: the shell and what it starts, its
// pipes, the signals that end the program, its end. No window here: whoever
// waits (the window side, or a plain loop) watches the descriptors below,
// calls Step() when they are ready or when NextDueMs() says, and answers the
// tool's questions when asked.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "runner/tool_errors.h"

namespace quorvel {

// How a command ended.
struct ShellEnd {
  bool stopped = false;
  int startError = 0;      // errno when the shell could not be started at all
  std::string shellError;  // the shell's own complaint when it could not run the line
  int signal = 0;          // the signal that ended the tool, when one did
};

class ToolProcess {
 public:
  struct Callbacks {
    // The tool's latest line of progress on its standard error.
    std::function<void(const std::string& line)> progress;
    // The tool asks and waits: answer with Answer(), or Stop(). Called once
    // per question, after the tool has been quiet for a moment.
    std::function<void(const ToolQuestion& question)> question;
  };

  explicit ToolProcess(Callbacks callbacks);
  // A command still running is ended, with everything it started.
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Starts `/bin/sh -c line` in a process group of its own with `input`
  // first on its standard input; with `englishAnswers`, under LC_ALL=C.UTF-8
  // and without LANGUAGE. Returns 0, or why it could not start.
  int Start(const std::string& line, const std::string& input, bool englishAnswers);

  // Descriptors that become readable when there is something to do: the
  // tool's standard error, and (where the system has pidfds) the shell's
  // end; -1 where there is none and a timer must ask instead.
  int ErrorFd() const { return errorFd_; }
  int ExitFd() const { return exitFd_; }
  // Milliseconds until Step() has something to do without a descriptor
  // (a question to ask, a kill after Stop, the end where there is no
  // pidfd); -1 for nothing.
  int NextDueMs() const;

  // Takes what the tool wrote, asks a question that is due, ends a stopped
  // command that would not go, and notes the shell's end. Never blocks.
  void Step();
  bool Ended() const { return ended_; }

  void Answer(const std::string& word);
  // Asks the command to end (SIGTERM to its group), and kills what remains
  // a moment later.
  void Stop();
  bool Stopped() const { return stopped_; }

  // How it ended, once Ended(): the last words the tool wrote are read first.
  ShellEnd Finish();

 private:
  using Clock = std::chrono::steady_clock;

  void ReadErrors();
  void Reap();
  // The signal that ended the last command the shell waited for, as the
  // shell's reporter said; 0 when none did.
  int LastReportedSignal();

  Callbacks callbacks_;
  pid_t pid_ = -1;
  int inputFd_ = -1;
  int errorFd_ = -1;
  int exitFd_ = -1;
  int reportFd_ = -1;
  bool ended_ = false;
  bool stopped_ = false;
  bool killed_ = false;
  bool asked_ = false;
  int status_ = 0;
  ToolErrorText errors_;
  std::optional<ToolQuestion> question_;
  Clock::time_point quietSince_;
  Clock::time_point stoppedAt_;
};

// Runs a line to its end on this thread without any window; `ask` answers
// each question with one of its words, or with nothing to stop the command.
ShellEnd RunToEnd(const std::string& line, const std::string& input,
                  const std::function<std::optional<std::string>(const ToolQuestion&)>& ask,
                  bool englishAnswers = false);

// While it lives, the program told to end (SIGTERM, SIGHUP, SIGINT) first
// removes `path`: a file it is part way through writing, or (`folder`) a
// folder of its own with the files in it. Several may live at once (up to
// eight); a command running then is ended first, as always.
class RemovedIfEnded {
 public:
  explicit RemovedIfEnded(const std::string& path, bool folder = false);
  ~RemovedIfEnded();
  RemovedIfEnded(const RemovedIfEnded&) = delete;
  RemovedIfEnded& operator=(const RemovedIfEnded&) = delete;

 private:
  int slot_ = -1;
};

// "SEGV" for SIGSEGV.
std::string SignalName(int signal);

// Removes a file in the working directory; a missing file is no error.
void RemoveFile(const char* name);

}  // namespace quorvel
