#pragma once
// The one thing the phone's services need of a run: the tool's words, the
// answers to its questions, and what it said back. The window side runs
// the words through the runner (English answers into a file of its own,
// never the pane or the last command); the tests and anything else
// without a window run them through the engine with a configuration of
// their own.
#include <functional>
#include <optional>
#include <string>

#include <wx/string.h>

#include "core/engine/engine.h"
#include "core/engine/tool_errors.h"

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
  virtual ~ToolAccess() = default;
  // Runs the tool with `words` (after the tool's name, starting with a
  // blank, as Command::Tool takes them), in English, answering its
  // questions with `answer` where it gives a word.
  virtual ToolReply Run(const wxString& words, const QuestionAnswer& answer = {}) = 0;
};

// Runs the tool on this thread through the engine, without a window:
// `toolLine` is the start of each shell line ("gammu -c '/tmp/x/config'"),
// and answers go through a file in `folder`.
class EngineToolAccess : public ToolAccess {
 public:
  EngineToolAccess(ToolHost& host, std::string toolLine, std::string folder);
  ToolReply Run(const wxString& words, const QuestionAnswer& answer = {}) override;

 private:
  ToolHost& host_;
  std::string toolLine_;
  std::string folder_;
};

// Answers "Add ...?" with yes and the question about the phone's clock
// with no, which "-yes" would answer yes: adding an entry must not set the
// phone's clock. Anything else is left to whoever asks next.
std::optional<std::string> AddingNotSettingClock(const ToolQuestion& asked);

}  // namespace quorvel::phone
