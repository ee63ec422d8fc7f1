/*
 * Turns the text and exit status of a `gammu identify` run into a TestOutcome, then into a
 * headline and advice for the user. ReadIdentifyAnswer keeps the tool's lines and picks a result
 * from its messages and status. The three-argument overloads refine that with a DeviceState from
 * InspectDevice, which reads the device node's mode, owner and group with stat() and compares them
 * with the process's groups. TestHeadline and NextStep turn a result into translated text, and
 * NextStep falls back to the tool's own words when no case fits. SaysNoConfiguration checks the
 * first line of the start-up probe.
 */
#include "core/connect/identify.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "core/connect/ini_line.h"
#include "core/engine/translated.h"

namespace quorvel::connect {

namespace {

// The library's error numbers plus 100, as the tool exits with them.
constexpr int kDeviceNotExistStatus = 104;
constexpr int kDeviceNoPermissionStatus = 106;
constexpr int kDeviceNotWorkStatus = 108;
constexpr int kDeviceSpeedStatus = 110;
constexpr int kTimeoutStatus = 114;

// The first line of the tool's answers when it found no configuration file,
// or found one it could not read.
constexpr const char* kNoConfigurationLines[] = {"Warning: No configuration file found!",
                                                 "Warning: Configuration could not be parsed!"};

// Compares only the first strlen(prefix) bytes, so a text shorter than the prefix compares
// unequal: "Warn" does not start with "Warning: ".
bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The tool's warnings about its configuration, printed before every answer.
bool IsConfigurationWarning(const std::string& line) {
  // The case of "configuration" is ignored. Both "No configuration file found!" and "Configuration
  // could not be parsed!" are dropped, as is any other "Warning: " line that names the
  // configuration.
  return StartsWith(line, "Warning: ") && AsciiLower(line).find("configuration") != std::string::npos;
}

}  // namespace

// Each kept line is added to toolWords. Only the exact names "Device", "Manufacturer", "Model" and
// "IMEI" fill fields, and a later line with the same name replaces an earlier one.
TestOutcome ReadIdentifyAnswer(const std::string& output, int exitStatus) {
  TestOutcome outcome;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    line = TrimBlanks(line);
    if (line.empty() || IsConfigurationWarning(line)) continue;
    // Lines are joined by a single "\n" with none before the first, so toolWords has no line end
    // at its close.
    if (!outcome.toolWords.empty()) outcome.toolWords += "\n";
    outcome.toolWords += line;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The split is at the first colon only, so a value keeps any colons of its own: "Model : 6310i
    // (NPL-1)" gives "Model" and "6310i (NPL-1)", and "Device : 00:1A:7D:DA:71:13" keeps the whole
    // address.
    const std::string name = TrimBlanks(line.substr(0, colon)), value = TrimBlanks(line.substr(colon + 1));
    if (name == "Device") outcome.device = value;
    if (name == "Manufacturer") outcome.identity.manufacturer = value;
    if (name == "Model") outcome.identity.model = value;
    if (name == "IMEI") outcome.identity.imei = value;
    if (name == "Stand-in") outcome.standIn = true;
  }
  const std::string& words = outcome.toolWords;
  const auto says = [&](const char* text) { return words.find(text) != std::string::npos; };
  const PhoneIdentity& id = outcome.identity;
  // An answer needs status 0 and at least one identity field; status 0 with none of them goes on
  // to the message checks and, failing those, to kOther. The message checks search toolWords and
  // come first in each branch, so a known message decides even under another status, and status
  // 104 with no message still gives kNoSuchDevice. The branches are tried in order, so output
  // naming both a missing device and a permission error gives kNoSuchDevice.
  if (exitStatus == 0 && !(id.manufacturer.empty() && id.model.empty() && id.imei.empty())) {
    outcome.result = TestResult::kAnswered;
  } else if (says("Error opening device, it doesn't exist.") || exitStatus == kDeviceNotExistStatus) {
    outcome.result = TestResult::kNoSuchDevice;
  } else if (says("Error opening device, you don't have") || exitStatus == kDeviceNoPermissionStatus) {
    outcome.result = TestResult::kPermission;
  } else if (says("No response in specified timeout.") || says("Some hardware not connected") ||
             says("Error setting device speed.") || exitStatus == kTimeoutStatus ||
             exitStatus == kDeviceNotWorkStatus || exitStatus == kDeviceSpeedStatus) {
    outcome.result = TestResult::kNoAnswer;
  } else {
    outcome.result = TestResult::kOther;
  }
  return outcome;
}

// kOther leaves the switch by break and gets the fallback text, as does any value outside the
// enum.
std::string TestHeadline(TestResult result, const std::string& device) {
  switch (result) {
    case TestResult::kAnswered:
      return TranslatedBytes("The phone answered.");
    case TestResult::kNoSuchDevice:
      return TranslatedBytes("There is no device %s.", {device});
    case TestResult::kPermission:
      return TranslatedBytes("You are not allowed to open %s.", {device});
    case TestResult::kNoAnswer:
      return TranslatedBytes("Nothing answered on %s.", {device});
    case TestResult::kOther:
      break;
  }
  return TranslatedBytes("The tool could not talk to the phone on %s.", {device});
}

// Only the permission advice carries the device. kOther returns toolWords untranslated, and it may
// span several lines.
std::string NextStep(const TestOutcome& outcome, const std::string& device) {
  switch (outcome.result) {
    case TestResult::kAnswered:
      return {};
    case TestResult::kNoSuchDevice:
      return TranslatedBytes("is it plugged in? pick another device");
    case TestResult::kPermission:
      return TranslatedBytes(
          "you are not allowed to open %s: add your user to the group that owns it, e.g. sudo adduser $USER dialout, "
          "then log in again",
          {device});
    case TestResult::kNoAnswer:
      return TranslatedBytes("try another connection type, e.g. at19200");
    case TestResult::kOther:
      break;
  }
  return outcome.toolWords;
}

// A device counts as a path only when it starts with "/", "./" or "~/", and stat() gets the name
// exactly as given. Anything else returns with every field false.
DeviceState InspectDevice(const std::string& device) {
  DeviceState state;
  state.isPath = !device.empty() && (device[0] == '/' || device.rfind("./", 0) == 0 || device.rfind("~/", 0) == 0);
  if (!state.isPath) return state;
  struct stat info {};
  // When stat() fails for any reason, exists stays false, and the three-argument
  // ReadIdentifyAnswer reads that as "not found".
  if (stat(device.c_str(), &info) != 0) return state;
  state.exists = true;
  // Access needs both read and write, so a mode of crw-r----- gives groupMay false.
  const bool groupMay = (info.st_mode & S_IRGRP) && (info.st_mode & S_IWGRP);
  const bool othersMay = (info.st_mode & S_IROTH) && (info.st_mode & S_IWOTH);
  // Group 0 is passed over, so a device whose group is root is never offered as a group to join
  // and counts towards rootOnly or ownerOnly instead.
  if (groupMay && info.st_gid != 0) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // A group id with no name in the group database is shown as its number, e.g. "20".
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
      state.group = found->gr_name;
    else
      state.group = std::to_string(info.st_gid);
    // getgroups(0, nullptr) gives the count of supplementary groups, and a second call fills the
    // list. The effective group id is checked as well, since it need not be in that list.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> mine(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && getgroups(count, mine.data()) == count)
      for (gid_t g : mine) state.memberOfGroup = state.memberOfGroup || g == info.st_gid;
    state.memberOfGroup = state.memberOfGroup || getegid() == info.st_gid;
  }
  // Example: root:root crw-rw---- has groupMay true but gid 0, so noGroup and rootOnly hold.
  // root:dialout crw-rw---- gives group "dialout" and neither flag.
  const bool noGroup = !othersMay && (info.st_gid == 0 || !groupMay);
  state.rootOnly = info.st_uid == 0 && noGroup;
  state.ownerOnly = info.st_uid != 0 && noGroup;
  return state;
}

// Only a result other than kAnswered is overridden, and only for a path stat() could not find; for
// a Bluetooth address the tool's reading stands.
TestOutcome ReadIdentifyAnswer(const std::string& output, int exitStatus, const DeviceState& device) {
  TestOutcome outcome = ReadIdentifyAnswer(output, exitStatus);
  if (outcome.result != TestResult::kAnswered && device.isPath && !device.exists)
    outcome.result = TestResult::kNoSuchDevice;
  return outcome;
}

std::string NextStep(const TestOutcome& outcome, const std::string& device, const DeviceState& state) {
  // The specific advice applies only to a permission failure on a device that exists. Everything
  // else, and a permission case with no group and neither owner flag, gets the two-argument
  // NextStep.
  if (outcome.result != TestResult::kPermission || !state.exists) return NextStep(outcome, device);
  // Checked before the joining advice, so a user already counted in the group is not told to join
  // it.
  if (!state.group.empty() && state.memberOfGroup)
    return TranslatedBytes(
        // TRANSLATORS: %s is a device, then the group that owns it; the user is in that group already.
        "you are in the group %s that may open %s, but not yet in this session: log out and in again",
        {state.group, device});
  // The group goes in twice, once in the sentence and once in the command.
  if (!state.group.empty())
    return TranslatedBytes(
        // TRANSLATORS: %s is a device, then its group twice, e.g. "dialout".
        "you are not allowed to open %s: add your user to its group %s (sudo adduser $USER %s), then log out and in "
        "again",
        {device, state.group, state.group});
  // ownerOnly and rootOnly split on st_uid, so at most one of them holds.
  if (state.ownerOnly)
    return TranslatedBytes(
        // TRANSLATORS: %s is a device only its owner (another user) may open, then the same device.
        "only its owner may open %s: no group gives access to it (ls -l %s shows who owns it)", {device, device});
  if (state.rootOnly)
    return TranslatedBytes(
        // TRANSLATORS: %s is a device that no group may open, only the system's administrator (root).
        "only root may open %s: no group gives access to it; ask whoever runs this computer for a rule that "
        "gives your user access (udev)",
        {device});
  return NextStep(outcome, device);
}

// Blanks and line ends around the line are trimmed first. The line must then equal one of the two
// warnings exactly; any other wording is not recognised.
bool SaysNoConfiguration(const std::string& probeFirstLine) {
  const std::string line = TrimBlanks(probeFirstLine);
  for (const char* warning : kNoConfigurationLines)
    if (line == warning) return true;
  return false;
}

}  // namespace quorvel::connect
