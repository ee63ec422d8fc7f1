#pragma once
// A command as a value: what a page wants run and how the window shows it.
// The runner turns it into the shell line (adding the tool's name, the debug
// word and the redirection of the answer) and into the status text, through
// the functions below and nowhere else. No widgets here.
#include <functional>
#include <optional>
#include <string>

#include <wx/string.h>

#include "core/engine/tool_errors.h"

namespace quorvel {

// File names the program and the tool share, in the working directory.
constexpr const char* kOutputFile = "gammu.tmp";
constexpr const char* kSavedOutputFile = "output.txt";

// What goes before the shown line on the status bar.
constexpr const char* kStatusPrefix = "GAMMU command line:   ";
constexpr const char* kIdentifyStatusPrefix = "GAMMU command line:  ";

struct Command {
  // How the line ends: the answer into gammu.tmp after a blank (" > gammu.tmp")
  // or without one (" >gammu.tmp"); or, for an answer the program reads, into
  // the caller's own file; or as the words say (a line that names its
  // program and where its answer goes).
  enum class Into { kOutput, kOutputTight, kCallerFile, kAsWritten };
  // How the status bar shows the line.
  enum class Look { kPrefixed, kIdentify, kBare, kHidden };

  // The tool: "gammu", the debug word, then `words`.
  static Command Tool(const wxString& words);
  // Another program by name (such as gammu-detect): no debug word.
  static Command Program(const wxString& program, const wxString& words);

  // Builders for the choices below.
  Command& Masked(const wxString& shownWords);
  Command& Input(const std::string& bytes);
  Command& Tight();
  Command& ShownThen(const wxString& words);
  Command& Shown(Look how);
  Command& Unrecorded();
  Command& KeepingPane();
  Command& Fresh();
  Command& ShownWithoutRedirection();
  // The answer is read by the program from `file` (never a user's file):
  // the pane, the last command and gammu.tmp are left alone, and the tool
  // answers in English whatever the user's language.
  Command& ReadInto(const wxString& file);
  // The program answers the tool's questions itself where `answer` gives a
  // word; a question it gives nothing for is put to the user as usual.
  Command& Answering(std::function<std::optional<std::string>(const ToolQuestion&)> answer);
  // The program reads the answer in gammu.tmp itself: the pane stays as it
  // was, and a command that cannot run says nothing (the outcome says why).
  Command& Quietly();
  // The program runs this of its own accord (a reading of the phone's state
  // on a timer), not because the user asked: what the user does meanwhile
  // waits for its end rather than being lost.
  Command& Unprompted();

  wxString program = "gammu";
  bool debugWord = true;
  // After the program (and the debug word), blanks exactly as on the line.
  wxString words;
  // The same words with a secret hidden, for everything shown; empty when
  // nothing is hidden.
  wxString maskedWords;
  // What reaches the tool first on its standard input.
  std::string input;
  Into into = Into::kOutput;
  wxString answerFile;  // with kCallerFile
  // Words shown after the redirection for a step the program takes itself
  // once the tool has succeeded, as a shell would ("&& cp gammu.tmp
  // TARGET"); never run.
  wxString shownThen;

  Look look = Look::kPrefixed;
  bool recordLine = true;       // becomes the last command (`CLI`)
  bool clearPane = true;        // the pane empties before the run
  bool freshOutput = false;     // the last answer goes before anything else, a question too
  bool showRedirection = true;  // the shown line ends as the run line does
  bool englishAnswers = false;  // LC_ALL=C.UTF-8 with LANGUAGE unset
  bool quiet = false;           // see Quietly()
  bool unprompted = false;      // see Unprompted()
  std::function<std::optional<std::string>(const ToolQuestion&)> answer;
};

// The line the shell runs, with the debug word of the moment.
wxString RunLine(const Command& command, const wxString& debugWord);
// The line as the user sees it: on the status bar, as `CLI`, in the running
// window. A secret shows masked.
wxString ShownLine(const Command& command, const wxString& debugWord);
// The status text for a shown line, with a note after it when the command
// did not end as usual (" (stopped)"); empty for a hidden look.
wxString StatusText(Command::Look look, const wxString& shown, const wxString& note = {});

}  // namespace quorvel
