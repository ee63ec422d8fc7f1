#pragma once
// How a command ended, as its caller needs to know. No widgets here.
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
  explicit operator bool() const { return ran; }
};

}  // namespace quorvel
