#pragma once
// USSD codes (a prepaid SIM's balance, "*100#"): the tool's English answer
// to `getussd CODE`, its status in words, and the service's reply.
#include <string>
#include <string_view>

#include "core/phone/tool_access.h"

namespace quorvel::phone {

enum class UssdStatus {
  kNoAnswer,
  kNoActionNeeded,
  kActionNeeded,
  kTerminated,
  kAnotherClient,
  kNotSupported,
  kTimeout,
  kUnknown
};

struct UssdReply {
  bool received = false;  // the tool said "USSD received"
  UssdStatus status = UssdStatus::kNoAnswer;
  std::string text;       // the service's reply, UTF-8
  std::string toolWords;  // the tool's own first line when nothing came back

  // The network waits for the user's answer: the session goes on.
  bool Waiting() const { return status == UssdStatus::kActionNeeded; }
};

UssdReply ReadUssdAnswer(std::string_view answer);

// The status in the user's language: "no action needed", "the network
// waits for your answer", "terminated", "not supported", "timed out", ...
std::string UssdStatusWords(UssdStatus status);

// Whether `code` may go to the tool: digits, "*", "#" and "+" only (a
// code is typed, and this keeps anything else off the shell line).
bool ValidUssdCode(std::string_view code);

// Sends `code` (a code, or the user's answer in a waiting session).
UssdReply SendUssd(ToolAccess& tool, const std::string& code);

}  // namespace quorvel::phone
