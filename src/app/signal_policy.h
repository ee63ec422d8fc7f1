#pragma once
// The program's own answer to the signals that end it (SIGTERM, SIGHUP,
// SIGINT, as a desktop's logout or a Ctrl+C in the terminal sends them):
// the command it runs ends first (a program told to end must not leave the
// tool behind, holding the phone's device), then what it was part way
// through is undone, then it ends as the signal asks. SIGPIPE is ignored:
// a reader that has gone (a tool, the guard) must not end the program.
// Put in place once at start; widget-free, so that the tests can use it.
#include <signal.h>

#include <array>

namespace quorvel {

class EndingDuties;

class SignalPolicy {
 public:
  // Acts on `duties` from now on; one policy at a time. `duties` outlive it.
  explicit SignalPolicy(EndingDuties& duties);
  // The signals are handled as before it again.
  ~SignalPolicy();
  SignalPolicy(const SignalPolicy&) = delete;
  SignalPolicy& operator=(const SignalPolicy&) = delete;

 private:
  // How SIGTERM, SIGHUP, SIGINT and SIGPIPE were handled before.
  std::array<struct sigaction, 4> before_{};
};

}  // namespace quorvel
