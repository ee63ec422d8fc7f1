#pragma once
// What a restore needs besides the tool: which kinds it never reached when
// it stopped half-way, and which messages of an SMS backup the phone holds
// already (so that restoring the backup twice does not double them). No
// widgets here.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/engine/tool_errors.h"

namespace quorvel::phonedata {

// Notes the questions a restore asks while leaving every answer to the user
// (for Command::Answering).
class RestoreQuestions {
 public:
  std::optional<std::string> operator()(const ToolQuestion& question) {
    asked_->push_back(question.text);
    return std::nullopt;
  }
  const std::vector<std::string>& Asked() const { return *asked_; }

 private:
  // Shared: the command keeps a copy of this object.
  std::shared_ptr<std::vector<std::string>> asked_ = std::make_shared<std::vector<std::string>>();
};

// The tool's last words in its answer: the last line that says more than a
// progress count, empty when there is none.
std::string LastWords(std::string_view answer);

// The kinds of `data` (in the user's words: "the phone's contacts", "the
// calendar") that a restore which asked `asked` and then stopped never came
// to: the tool asks about each kind before it restores it.
std::vector<std::string> KindsNotReached(const PhoneBackup& data, const std::vector<std::string>& asked);

// How many messages a restore of messages was asked about ("Restore 003 sms
// to folder ...?"): the number of the last one.
std::size_t MessagesAsked(const std::vector<std::string>& asked);

// Which messages of `backup` the phone's `held` already has: the same
// folder, number, date and text; each held message answers for one.
std::vector<bool> HeldAlready(const std::vector<Message>& backup, const std::vector<Message>& held);

// An SMS backup of the tool's (`bytes`) with only the messages `keep` marks
// (by index into what ReadSmsBackup gives), every part of each, their
// sections numbered afresh from [SMSBackup000]: the same format, for a
// restore of those alone.
std::string SmsBackupOf(std::string_view bytes, const std::vector<Message>& messages, const std::vector<bool>& keep);

}  // namespace quorvel::phonedata
