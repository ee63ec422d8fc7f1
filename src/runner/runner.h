#pragma once
// The one road by which every tool command runs and its output is shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/engine/command.h"
#include "core/engine/engine.h"
#include "core/engine/output_lines.h"
#include "core/engine/run_outcome.h"
#include "core/services/tool_runner.h"

class wxFrame;
class wxTextCtrl;
class wxWindow;

namespace quorvel {

class Session;

// Something that keeps the phone open between the program's commands (the
// SMS daemon the program started): each command asks it to let the phone go
// first and hands the phone back when it has ended.
class PhoneHolder {
 public:
  virtual ~PhoneHolder() = default;
  virtual bool HoldsPhone() = 0;
  // False when it did not let go in time; the command runs anyway and the
  // tool says what it found.
  virtual bool LetGo() = 0;
  virtual void TakeBack() = 0;
};

// Runs the pages' commands and shows their answers. Its boxes, progress
// window and status line belong to the main window; the pane is set once
// the window has it.
class Runner : public ToolRunner {
 public:
  // `session` gives the system's facts the pane's text is composed with;
  // the commands are `host`'s, which outlives the runner.
  Runner(wxFrame* frame, const Session& session, ToolHost& host);

  void SetPane(wxTextCtrl* pane) { pane_ = pane; }
  // Who holds the phone between commands; nullptr when nobody does.
  void SetPhoneHolder(PhoneHolder* holder) { holder_ = holder; }

  // Runs `command` through the shell. In this order: the last answer goes
  // when the command asks for it fresh, `confirm` (when given) may end it
  // before anything is recorded or run, the pane empties unless kept, the
  // shown line becomes the last command and goes on the status bar,
  // the shell runs the line, and the answer fills the pane (or the caller's
  // own file).
  RunOutcome Run(const Command& command, const std::function<bool()>& confirm);
  RunOutcome Run(const Command& command) override { return Run(command, {}); }
  // Runs `work` off the window's thread while the windows stay painted, with
  // the running window over the main window after a second.
  bool Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) override;

  // Empties the pane and fills it with the first lines of gammu.tmp; says
  // how many lines were left out ("100 of 656 lines shown: ..."), if any.
  // An answer too long to count at once is counted off the window's thread:
  // the note then says so, and `counted` gets the note as it was and the
  // note with the count once it is known (on the window's thread, unless
  // another answer was shown first).
  wxString GammuShowOutput(const std::function<void(const wxString& was, const wxString& counted)>& counted = {});
  // Copies gammu.tmp byte for byte into output.txt.
  void SaveOutput();
  // The last-command box.
  void ShowLastCommand();
  void SetStatus(const wxString& text);

  const wxString& Cli() const { return cli_; }
  // What the commands share; the windows' own undo steps go to its duties.
  ToolHost& Host() override { return host_; }
  // Whether a command runs now (its wait lets timers tick meanwhile).
  bool Busy() const { return running_ > 0; }

  // Asks the tool for its version through the shell, as every command
  // runs; returns the first line of its answer, or nothing when nothing
  // came back. Where the shell itself complained (it could not create the
  // answer's file), `folderProblem` gets its words.
  std::optional<std::string> Probe(wxString* folderProblem = nullptr);

 private:
  wxFrame* frame_;
  const Session& session_;
  ToolHost& host_;
  wxTextCtrl* pane_ = nullptr;
  PhoneHolder* holder_ = nullptr;
  wxString cli_ = "[nothing]";
  // The count of the latest long answer; each answer shown moves `shownAnswers_` on.
  BackgroundLineCount count_;
  std::uint64_t shownAnswers_ = 0;
  int running_ = 0;
};

// The main window's runner for a window of its own: commands run as they
// always do, and the program's own work shows its running window over
// `window`.
class RunnerOver : public ToolRunner {
 public:
  RunnerOver(Runner& runner, wxWindow* window) : runner_(runner), window_(window) {}
  RunOutcome Run(const Command& command) override { return runner_.Run(command, {}); }
  bool Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) override;
  ToolHost& Host() override { return runner_.Host(); }
  // The main window's runner itself, for runs that keep to it.
  Runner& Main() { return runner_; }

 private:
  Runner& runner_;
  wxWindow* window_;
};

// Runs `work` on a thread of its own while the windows stay painted, with
// the running window over `parent` after a second; Stop sets the flag
// `work` is given. False when stopped; an exception `work` throws comes out
// here.
bool WorkOffThread(wxWindow* parent, const wxString& shown,
                   const std::function<void(const std::atomic<bool>& stop)>& work);

}  // namespace quorvel
