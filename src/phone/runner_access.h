#pragma once
// The phone services' runs through the main window's runner: English
// answers into a private folder of the program's own, never the pane, the
// status line or the last command.
#include <memory>
#include <string>

#include "core/engine/private_folder.h"
#include "core/phone/tool_access.h"

namespace quorvel {

class Runner;

class RunnerToolAccess : public phone::ToolAccess {
 public:
  explicit RunnerToolAccess(Runner& runner);
  ~RunnerToolAccess() override;

  phone::ToolReply Run(const wxString& words, const phone::QuestionAnswer& answer = {}) override;
  // The private folder the answers and the files for the tool go into;
  // empty when none could be made.
  std::string Folder();

 private:
  Runner& runner_;
  std::unique_ptr<PrivateFolder> folder_;
};

}  // namespace quorvel
