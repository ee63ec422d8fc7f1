#include "core/phone/tool_access.h"

#include <unistd.h>

#include <utility>

#include "core/engine/engine.h"
#include "core/engine/quote.h"
#include "core/engine/regular_file.h"

namespace quorvel::phone {

EngineToolAccess::EngineToolAccess(ToolHost& host, std::string toolLine, std::string folder)
    : host_(host), toolLine_(std::move(toolLine)), folder_(std::move(folder)) {}

ToolReply EngineToolAccess::Run(const wxString& words, const QuestionAnswer& answer) {
  const std::string file = folder_ + "/answer";
  unlink(file.c_str());
  const std::string line = toolLine_ + words.utf8_string() + " > " + QuotePath(wxString::FromUTF8(file)).utf8_string();
  const ShellEnd end = RunToEnd(
      host_, line, "",
      [&](const ToolQuestion& asked) -> std::optional<std::string> { return answer ? answer(asked) : std::nullopt; },
      true);
  ToolReply reply;
  reply.ran = end.startError == 0 && !end.stopped && end.signal == 0;
  reply.exitStatus = end.exitStatus;
  reply.text = ReadRegularFile(file.c_str(), 16 << 20).value_or(std::string());
  return reply;
}

std::optional<std::string> AddingNotSettingClock(const ToolQuestion& asked) {
  if (asked.text.rfind("Add ", 0) == 0) return std::string("yes");
  if (asked.text.find("set phone date/time") != std::string::npos) return std::string("no");
  return std::nullopt;
}

}  // namespace quorvel::phone
