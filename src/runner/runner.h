#pragma once
// The one road by which every tool command runs and its output is shown.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/engine/command.h"
#include "core/engine/engine.h"

class wxFrame;
class wxTextCtrl;

namespace quorvel {

class Session;

// How a command ended, as its caller needs to know.
struct RunOutcome {
  bool ran = false;      // it was neither cancelled nor refused by the system
  bool stopped = false;  // the user stopped it
  int signal = 0;        // the signal that ended the tool, when one did
  // The tool's questions the user answered, in order.
  std::vector<GivenAnswer> answers;
  int exitStatus = -1;  // the tool's exit status as the shell passed it on; -1 when it had none
  explicit operator bool() const { return ran; }
};

// Runs the pages' commands and shows their answers. Its boxes, progress
// window and status line belong to the main window; the pane is set once
// the window has it.
class Runner {
 public:
  // `session` gives the system's facts the pane's text is composed with.
  Runner(wxFrame* frame, const Session& session);

  void SetPane(wxTextCtrl* pane) { pane_ = pane; }

  // Runs `command` through the shell. In this order: the last answer goes
  // when the command asks for it fresh, `confirm` (when given) may end it
  // before anything is recorded or run, the pane empties unless kept, the
  // shown line becomes the last command and goes on the status bar,
  // the shell runs the line, and the answer fills the pane (or the caller's
  // own file).
  RunOutcome Run(const Command& command, const std::function<bool()>& confirm = {});

  // Empties the pane and fills it with the first lines of gammu.tmp; says
  // how many lines were left out ("100 of 656 lines shown: ..."), if any.
  wxString GammuShowOutput();
  // Copies gammu.tmp byte for byte into output.txt.
  void SaveOutput();
  // The last-command box.
  void ShowLastCommand();
  void SetStatus(const wxString& text);

  const wxString& Cli() const { return cli_; }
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
  wxTextCtrl* pane_ = nullptr;
  wxString cli_ = "[nothing]";
  int running_ = 0;
};

}  // namespace quorvel
