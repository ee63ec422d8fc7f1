#pragma once
// What the workflows behind the windows need of whoever runs the tool: run
// this command (answering the questions it answers itself, and putting the
// others to the user), and do this piece of the program's own work while
// the user can still stop it. The window side shows both (status line,
// running window, question boxes); EngineRunner does them without a display.
#include <atomic>
#include <functional>

#include <wx/string.h>

#include "core/engine/command.h"
#include "core/engine/engine.h"
#include "core/engine/run_outcome.h"

namespace quorvel {

class ToolRunner {
 public:
  virtual ~ToolRunner() = default;

  // Runs `command` to its end. A question its `answer` gives no word for is
  // the user's; unanswered, it stops the command.
  virtual RunOutcome Run(const Command& command) = 0;

  // Runs `work`, which watches the flag it is given and returns soon after
  // it is set (the user's Stop); `shown` says what runs. False when it was
  // stopped. An exception `work` throws comes out here.
  virtual bool Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) = 0;

  // What the commands share: the duties of the program's ending (private
  // folders to remove, files to put back) among them.
  virtual ToolHost& Host() = 0;
};

}  // namespace quorvel
