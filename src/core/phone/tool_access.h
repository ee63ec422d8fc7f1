#pragma once
// The one thing the phone's services need of a run: the tool's words, the
// answers to its questions, and what it said back. The runs go through
// whoever runs the tool (the main window's runner, or the engine alone
// without a window) as read runs: English answers into a private folder of
// the program's own, never the pane, the status line or the last command.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

#include "core/engine/private_folder.h"
#include "core/engine/tool_errors.h"
#include "core/services/tool_runner.h"

namespace quorvel::phone {

// How one run of the tool ended and what it wrote on its standard output.
struct ToolReply {
  bool ran = false;     // it started and was not stopped
  int exitStatus = -1;  // the tool's exit status; -1 when it had none
  std::string text;     // its answer, UTF-8 as the tool wrote it
  bool Ok() const { return ran && exitStatus == 0; }
};

using QuestionAnswer = std::function<std::optional<std::string>(const ToolQuestion&)>;

class ToolAccess {
 public:
  // `runner` outlives this. An `unprompted` access reads of the program's
  // own accord: what the user does meanwhile waits for each read's end.
  explicit ToolAccess(ToolRunner& runner, bool unprompted = false);
  ~ToolAccess();
  ToolAccess(const ToolAccess&) = delete;
  ToolAccess& operator=(const ToolAccess&) = delete;

  // Runs the tool with `words` (after the tool's name, starting with a
  // blank, as Command::Tool takes them), in English, answering its
  // questions with `answer` where it gives a word.
  ToolReply Run(const wxString& words, const QuestionAnswer& answer = {});
  // The private folder the answers and the files for the tool go into,
  // made on first use; empty when none could be made.
  std::string Folder();

 private:
  ToolRunner& runner_;
  bool unprompted_;
  std::unique_ptr<PrivateFolder> folder_;
};

// Answers "Add ...?" with yes and the question about the phone's clock
// with no, which "-yes" would answer yes: adding an entry must not set the
// phone's clock. Anything else is left to whoever asks next.
std::optional<std::string> AddingNotSettingClock(const ToolQuestion& asked);

}  // namespace quorvel::phone
