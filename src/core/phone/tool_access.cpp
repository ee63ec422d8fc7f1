/*
 * Runs the tool through a shared runner, sending its output into the file "answer" in a private
 * folder, then reads that file back as the reply. Folder makes the folder on its first call, and
 * Run needs it. AddingNotSettingClock answers the tool's questions while an entry is added.
 */
#include "core/phone/tool_access.h"

#include "core/engine/command.h"
#include "core/engine/engine.h"
#include "core/engine/regular_file.h"

namespace quorvel::phone {

ToolAccess::ToolAccess(ToolRunner& runner, bool unprompted) : runner_(runner), unprompted_(unprompted) {}
ToolAccess::~ToolAccess() = default;

std::string ToolAccess::Folder() {
  if (!folder_) {
    // A plain name: the tool picks a file's format by an extension found
    // anywhere in its path.
    folder_ = std::make_unique<PrivateFolder>(runner_.Host().Ending(), "phone", PrivateFolder::PlainTempBase());
  }
  // A folder that could not be made is never tried again: folder_ stays set, so every later call
  // returns empty.
  return folder_->Made() ? folder_->Path() : std::string();
}

ToolReply ToolAccess::Run(const wxString& words, const QuestionAnswer& answer) {
  ToolReply reply;
  const std::string folder = Folder();
  // Without a folder nothing runs, and the reply keeps ran false and exitStatus -1.
  if (folder.empty()) return reply;
  const std::string file = folder + "/answer";
  Command command = Command::Tool(words).ReadInto(wxString::FromUTF8(file)).Shown(Command::Look::kHidden);
  if (answer) command.Answering(answer);
  if (unprompted_) command.Unprompted();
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

std::optional<std::string> AddingNotSettingClock(const ToolQuestion& asked) {
  if (asked.text.rfind("Add ", 0) == 0) return std::string("yes");
  if (asked.text.find("set phone date/time") != std::string::npos) return std::string("no");
  return std::nullopt;
}

}  // namespace quorvel::phone
