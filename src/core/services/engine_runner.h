#pragma once
// ToolRunner over the engine alone, for use without a display (the unit
// tests, a command-line use of the workflows): each command runs on this
// thread to its end in the working directory, the tool's questions go to
// `ask`, and the program's own work runs at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/services/tool_runner.h"

namespace quorvel {

class EngineRunner : public ToolRunner {
 public:
  using Ask = std::function<std::optional<std::string>(const ToolQuestion&)>;

  // `ask` stands for the user: it answers what a command leaves, with one
  // of the question's words or nothing (which stops the command).
  explicit EngineRunner(ToolHost& host, Ask ask = {}, wxString debugWord = "nothing");

  // The tool reads its settings from `file` (-c) rather than the user's:
  // a phone of the caller's own.
  void SetConfig(const wxString& file) { config_ = file; }

  RunOutcome Run(const Command& command) override;
  bool Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) override;
  ToolHost& Host() override { return host_; }

  // The lines run so far, as the shell got them.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  ToolHost& host_;
  Ask ask_;
  wxString debugWord_;
  wxString config_;
  std::vector<std::string> lines_;
};

}  // namespace quorvel
