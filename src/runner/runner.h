#pragma once
// The one road by which every tool command runs and its output is shown.
#include <functional>
#include <optional>
#include <string>

#include <wx/string.h>

class wxFrame;
class wxTextCtrl;

namespace quorvel {

class Session;

// File names the program and the tool share, in the working directory.
constexpr const char* kOutputFile = "gammu.tmp";
constexpr const char* kSavedOutputFile = "output.txt";

// The end of a line that sends the tool's answer into the output file, as
// the line shows it: " > gammu.tmp", or " >gammu.tmp" where it is `tight`.
inline wxString IntoOutput(bool tight = false) { return wxString(tight ? " >" : " > ") + kOutputFile; }

// Status prefixes.
constexpr const char* kPrefixThreeBlanks = "GAMMU command line:   ";
constexpr const char* kPrefixTwoBlanks = "GAMMU command line:  ";

// The kinds of command the pages' buttons run, by what happens around the
// run. Every run starts without the last output; "fresh" kinds remove it
// before anything else, before a question too.
enum class CommandKind {
  kShow,           // empty the pane, record the line, show it after the prefix
  kShowIdentify,   // as kShow, after the prefix with two blanks
  kShowBare,       // as kShow, the line alone on the status bar
  kFreshShowBare,  // remove the output first, then as kShowBare
  kKeepPane,       // record and show the line; the pane keeps its text until the answer
  kFreshKeepPane,  // remove the output first, then as kKeepPane
  kMessage,        // empty the pane, show the line unrecorded; the runner adds the redirection
  kQuiet,          // run only: nothing shown or recorded before the answer
};

// What a kind does before the shell call, in this order: remove the output
// file, empty the pane, ask the page's question (if it gave one), record the
// shown line as the last command, put the status text.
struct KindSteps {
  bool removeOutput;
  bool clearPane;
  bool recordCli;
  bool putStatus;
  const char* prefix;  // before the shown line on the status bar
  bool addRedirect;    // the runner adds " > gammu.tmp" to the line to run
};

KindSteps StepsOf(CommandKind kind);

// Runs the pages' commands and shows their answers. Its boxes, progress
// window and status line belong to the main window; the pane is set once
// the window has it.
class Runner {
 public:
  // `session` gives the system's facts the pane's text is composed with.
  Runner(wxFrame* frame, const Session& session);

  void SetPane(wxTextCtrl* pane) { pane_ = pane; }

  // Runs `run` through the shell after the kind's steps, showing `shown`
  // (the same line, or one with a secret masked). `confirm`, when given,
  // stands between the early steps and the recording of the line: a false
  // answer ends the command before anything is recorded or run. `input`
  // reaches the tool first on its standard input. Returns whether the
  // command ran (it was neither cancelled nor refused by the system).
  bool Run(CommandKind kind, const wxString& run, const wxString& shown, const std::function<bool()>& confirm = {},
           const std::string& input = {});
  bool Run(CommandKind kind, const wxString& line) { return Run(kind, line, line); }

  // Empties the pane and fills it with the first lines of gammu.tmp.
  void GammuShowOutput();
  // Copies gammu.tmp byte for byte into output.txt.
  void SaveOutput();
  // The last-command box.
  void ShowLastCommand();
  void SetStatus(const wxString& text);

  const wxString& Cli() const { return cli_; }

  // Asks the tool for its version through the shell, as every command
  // runs; returns the first line of its answer, or nothing when nothing
  // came back.
  std::optional<std::string> Probe();

 private:
  wxFrame* frame_;
  const Session& session_;
  wxTextCtrl* pane_ = nullptr;
  wxString cli_ = "[nothing]";
};

}  // namespace quorvel
