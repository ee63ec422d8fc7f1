#pragma once
// What the daemon's tests share: a message seeded on the real tool's dummy
// phone as a received one, and the daemon's settings that set the tests'
// pace.
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "support/engine_support.h"

namespace quorvel::test {

// The daemon looks at the phone and the queue every second; the dummy
// phone's reports name its own message centre.
inline std::vector<std::string> QuickDaemonLines() {
  return {"CommTimeout = 1", "ReceiveFrequency = 1", "StatusFrequency = 1", "DeliveryReport = log",
          "SkipSMSCNumber = 123456"};
}

// Stores `text` from `number` on the dummy phone of the tool configuration
// `config` (whose device is the folder `phone`) as the tool's own savesms
// writes it, then turns it into a received one: the daemon takes nothing
// else. Empty, or the line that failed.
inline std::string SeedReceived(const std::string& config, const std::string& phone, const std::string& number,
                                const std::string& text, const std::string& options = {}) {
  const auto run = [](const std::string& line, const std::string& input) {
    const ShellEnd end = RunToEnd(
        test::Host(), line, input, [](const ToolQuestion&) { return std::nullopt; }, true);
    return end.exitStatus == 0 ? std::string() : "exit " + std::to_string(end.exitStatus) + ": " + line;
  };
  std::string why = run("gammu -c '" + config + "' savesms TEXT -folder 1 -unread -sender '" + number + "'" + options +
                            " >/dev/null 2>&1",
                        text);
  if (why.empty()) why = run("sed -i 's/^PDU = Submit/PDU = Deliver/' '" + phone + "'/sms/1/*", {});
  return why;
}

}  // namespace quorvel::test
