#pragma once
// Reading what the tool answered to `gammu -c FILE identify` (the Test step)
// and to the start-up probe. The answers are read from runs in the C.UTF-8
// locale with LANGUAGE unset, where the tool speaks English. No widgets here.
#include <string>

namespace quorvel::connect {

// What answered, from the tool's `Name : value` lines; empty when not said.
struct PhoneIdentity {
  std::string manufacturer;  // "Manufacturer         : Nokia"
  std::string model;         // "Model                : 6310i (NPL-1)"
  std::string imei;          // "IMEI                 : 350000123456789"
};

// How a Test ended.
enum class TestResult {
  kAnswered,      // a phone answered; see `identity`
  kNoSuchDevice,  // "Error opening device, it doesn't exist." (status 104)
  kPermission,    // "Error opening device, you don't have the required permission." (106)
  kNoAnswer,      // "No response in specified timeout. ..." (114) and the like
  kOther,         // anything else; `toolWords` holds what the tool said
};

struct TestOutcome {
  TestResult result = TestResult::kOther;
  PhoneIdentity identity;
  // The answer came from Quorvel's phone simulator, not from a phone: its
  // identify answer carries a "Stand-in : ..." line, which the tool never
  // prints. Such settings reach no phone and are never kept.
  bool standIn = false;
  // The tool's answer without its warnings about its configuration and
  // blank lines, lines joined by "\n": shown as the tool's own words.
  std::string toolWords;
  // "Device               : /dev/ttyUSB0": where the tool looked for the
  // phone, which tells which settings it read.
  std::string device;
};

// What the device the settings name is, from the file system: whether it
// is there, and who may open it.
struct DeviceState {
  bool isPath = false;  // a path ("/dev/ttyUSB0", a folder for the dummy phone), not a Bluetooth address
  bool exists = false;
  std::string group;           // the group that owns it, when that group may read and write it
  bool rootOnly = false;       // only root may open it (owned by root, no group or others may)
  bool ownerOnly = false;      // only its owner, a user other than root, may open it
  bool memberOfGroup = false;  // this user is in `group` already (a new log-in makes it count)
};

// Looks at `device` with stat(); a name that is not a path (a Bluetooth
// address, "COM1") gives isPath false and nothing else.
DeviceState InspectDevice(const std::string& device);

// Reads the standard output of `identify` and its exit status. The tool's
// message decides where it is known, else its status (100 + the library's
// error number); a status of 0 with a manufacturer, model or IMEI is an
// answer.
TestOutcome ReadIdentifyAnswer(const std::string& output, int exitStatus);
// The same, told by what the device is: a path that is not there is "not
// found" whatever the tool said (the tool's dummy phone answers a missing
// folder with a permission error).
TestOutcome ReadIdentifyAnswer(const std::string& output, int exitStatus, const DeviceState& device);

// A short line saying how the Test ended, `device` in it:
// "The phone answered.", "There is no device DEVICE.",
// "You are not allowed to open DEVICE.", "Nothing answered on DEVICE.",
// "The tool could not talk to the phone on DEVICE.".
std::string TestHeadline(TestResult result, const std::string& device);

// What to do next, in these words (DEVICE replaced by `device`):
//   kNoSuchDevice: "is it plugged in? pick another device"
//   kPermission:   "you are not allowed to open DEVICE: add your user to the
//                   group that owns it, e.g. sudo adduser $USER dialout, then
//                   log in again"
//   kNoAnswer:     "try another connection type, e.g. at19200"
//   kOther:        the tool's own words
//   kAnswered:     empty
std::string NextStep(const TestOutcome& outcome, const std::string& device);
// The same, the permission advice from what the device is: its own group
// ("sudo adduser $USER uucp"), a new log-in when the user is in the group
// already, or the administrator when only root may open it.
std::string NextStep(const TestOutcome& outcome, const std::string& device, const DeviceState& state);

// Whether the probe's first line (`gammu --version`) says the tool has no
// configuration: the tool then prints "Warning: No configuration file
// found!" before its version line ("Warning: Configuration could not be
// parsed!" for a file it cannot read, which counts as none too).
bool SaysNoConfiguration(const std::string& probeFirstLine);

}  // namespace quorvel::connect
