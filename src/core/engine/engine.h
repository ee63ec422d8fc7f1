#pragma once
// The process side of running a command: the shell and what it starts, its
// pipes, its end. It changes nothing the whole process shares (how signals
// are handled): the program's signal policy acts on the host's duties. No
// window here: whoever waits (the window side, or a plain loop) watches the
// descriptors below, calls Step() when they are ready or when NextDueMs()
// says, and answers the tool's questions when asked.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/ending.h"
#include "core/engine/tool_errors.h"

namespace quorvel {

// How a command ended.
// A question of the tool and the answer the user gave it: its place among
// the tool's answers (0 for the first, "yes") and its word.
struct GivenAnswer {
  std::string question;
  std::size_t index = 0;
  std::string word;
};

struct ShellEnd {
  bool stopped = false;
  int startError = 0;      // errno when the shell could not be started at all
  std::string shellError;  // the shell's own complaint when it could not run the line
  int signal = 0;          // the signal that ended the tool, when one did
  // The tool's questions the user answered, in order.
  std::vector<GivenAnswer> answers;
  int exitStatus = -1;  // the shell's exit status (the tool's, as the shell passes it on); -1 when none
};

// What the program's commands share for as long as it runs, kept by the
// program (or a test) and lent to each command: the duties when the program
// is ended part way, the shell's signal reporter, and the passing on of the
// tools' messages to the program's own standard error.
class ToolHost {
 public:
  ToolHost();
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;

  EndingDuties& Ending() { return ending_; }
  // The library preloaded into the shell to report the signals that ended
  // its commands; empty when there is none.
  const std::string& WaitReporter() const { return reporter_; }
  // Whether the reporter can go into `shell`: there is one, and the shell is
  // a program of this machine's kind that the system's loader starts.
  bool TakesPreload(const char* shell) const;
  // Passes the tool's standard error on to ours without ever waiting for
  // it: where ours is a pipe nobody reads, the window would otherwise
  // freeze. What cannot be written at once is dropped, and said so once it
  // can be.
  void CopyToOwnError(const char* bytes, std::size_t size);

 private:
  EndingDuties ending_;
  std::string reporter_;
  int ownMachine_ = -1;
  std::size_t dropped_ = 0;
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

  // `host` outlives it.
  ToolProcess(ToolHost& host, Callbacks callbacks);
  // A command still running is ended, with everything it started.
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Starts `/bin/sh -c line` in a process group of its own; with
  // `englishAnswers`, under LC_ALL=C.UTF-8 and without LANGUAGE. Returns 0,
  // or why it could not start. Its standard input: without `input` it stays
  // open for the answers to the tool's questions; with `input`, that is what
  // the tool reads, of any size, written as the pipe drains, and then it
  // ends (a tool reading to the end finishes). An answer to a question asked
  // while it is being written follows it.
  int Start(const std::string& line, const std::string& input, bool englishAnswers);

  // Descriptors that become readable when there is something to do: the
  // tool's standard error, and (where the system has pidfds) the shell's
  // end; -1 where there is none and a timer must ask instead.
  int ErrorFd() const { return errorFd_; }
  int ExitFd() const { return exitFd_; }
  // The tool's standard input while bytes wait for room in it: watch it for
  // writing; -1 when nothing waits.
  int InputFd() const { return unwritten_ < pending_.size() ? inputFd_ : -1; }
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
  // Writes what the pipe takes now of what waits for the tool's standard
  // input; ends it once all is written when the command was given input.
  void WriteInput();
  void Reap();
  // The signal that ended the last command the shell waited for, as the
  // shell's reporter said; 0 when none did.
  int LastReportedSignal();
  // The ending duties no longer wait for this command.
  void EndCommand();

  ToolHost& host_;
  Callbacks callbacks_;
  pid_t pid_ = -1;
  int inputFd_ = -1;
  int errorFd_ = -1;
  int exitFd_ = -1;
  int reportFd_ = -1;
  std::string pending_;  // for the tool's standard input, written from `unwritten_` on
  std::size_t unwritten_ = 0;
  bool endInput_ = false;  // the standard input ends once `pending_` is written
  bool ended_ = false;
  bool stopped_ = false;
  bool killed_ = false;
  bool asked_ = false;
  bool marked_ = false;  // the ending duties know of this command
  int status_ = 0;
  ToolErrorText errors_;
  std::optional<ToolQuestion> question_;
  Clock::time_point quietSince_;
  Clock::time_point stoppedAt_;
};

// Runs a line to its end on this thread without any window; `ask` answers
// each question with one of its words, or with nothing to stop the command.
ShellEnd RunToEnd(ToolHost& host, const std::string& line, const std::string& input,
                  const std::function<std::optional<std::string>(const ToolQuestion&)>& ask,
                  bool englishAnswers = false);

// "SEGV" for SIGSEGV.
std::string SignalName(int signal);

// Removes a file in the working directory; a missing file is no error.
void RemoveFile(const char* name);

}  // namespace quorvel
