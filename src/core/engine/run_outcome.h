#pragma once
// How a command ended, as its caller needs to know. No widgets here.
#include <string>
#include <vector>

#include "core/engine/engine.h"

namespace quorvel {

struct RunOutcome {
  bool ran = false;      // it was neither cancelled nor refused by the system
  bool stopped = false;  // the user stopped it
  int signal = 0;        // the signal that ended the tool, when one did
  // The tool's questions the user answered, in order.
  std::vector<GivenAnswer> answers;
  int exitStatus = -1;  // the tool's exit status as the shell passed it on; -1 when it had none
  // Why it did not run: errno when the shell could not be started, and the
  // shell's own complaint when it could not run the line.
  int startError = 0;
  std::string shellError;
  explicit operator bool() const { return ran; }
  // The tool ran to its end and said it succeeded.
  bool Succeeded() const { return ran && !stopped && signal == 0 && exitStatus == 0; }
};

}  // namespace quorvel
