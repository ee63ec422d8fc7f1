#include "support/engine_support.h"

#include "app/signal_policy.h"

namespace quorvel::test {

namespace {

// The host with the policy acting on its duties, as the program has them.
struct Program {
  ToolHost host;
  SignalPolicy policy{host.Ending()};
};

}  // namespace

ToolHost& Host() {
  static Program* program = new Program;  // never ends: forked children use it too
  return program->host;
}

Command Line(const wxString& line) {
  Command command = Command::Program({}, line);
  command.into = Command::Into::kAsWritten;
  return command;
}

}  // namespace quorvel::test
