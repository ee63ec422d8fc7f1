#include "phone/runner_access.h"

#include "core/engine/command.h"
#include "core/engine/regular_file.h"
#include "runner/runner.h"

namespace quorvel {

RunnerToolAccess::RunnerToolAccess(Runner& runner) : runner_(runner) {}
RunnerToolAccess::~RunnerToolAccess() = default;

std::string RunnerToolAccess::Folder() {
  if (!folder_) {
    // A plain name: the tool picks a file's format by an extension found
    // anywhere in its path.
    folder_ = std::make_unique<PrivateFolder>(runner_.Host().Ending(), "phone", PrivateFolder::PlainTempBase());
  }
  return folder_->Made() ? folder_->Path() : std::string();
}

phone::ToolReply RunnerToolAccess::Run(const wxString& words, const phone::QuestionAnswer& answer) {
  phone::ToolReply reply;
  const std::string folder = Folder();
  if (folder.empty()) return reply;
  const std::string file = folder + "/answer";
  Command command = Command::Tool(words).ReadInto(wxString::FromUTF8(file)).Shown(Command::Look::kHidden);
  if (answer) command.Answering(answer);
  RunOutcome outcome;
  {
    // What the tool says about the phone is the user's own.
    const PrivateFolder::Writing privately;
    outcome = runner_.Run(command);
  }
  reply.ran = outcome.ran && !outcome.stopped;
  reply.exitStatus = outcome.exitStatus;
  reply.text = ReadRegularFile(file.c_str(), 16 << 20).value_or(std::string());
  return reply;
}

}  // namespace quorvel
