#pragma once
// Finding a phone: what `gammu-detect` found, the connection types the tool
// knows, and the device nodes that look like phones or modems. No widgets here.
#include <string>
#include <vector>

namespace quorvel::connect {

// One section of `gammu-detect` output: a place where a phone may answer.
// `gammu-detect` does not probe; each entry is only a candidate for the Test
// step.
struct FoundDevice {
  std::string section;     // "gammu", "gammu1", ... as written, without brackets
  std::string device;      // "/dev/ttyACM0" or a Bluetooth address
  std::string name;        // what the system calls it; may be empty or non-ASCII
  std::string connection;  // "at", "blueat", "bluephonet", ... ; may be empty
};

// The sections of `gammu-detect` output (a configuration file for the tool),
// in their order. Sections without a device are left out. The tool's comment
// lines (`;` or `#`, translated by the locale) are passed over; keys are read
// whatever their case; blanks around keys and values, CR LF line ends and a
// UTF-8 byte order mark make no difference. Values are the bytes as written
// (UTF-8 names stay as they are). Empty output (nothing found) gives nothing.
std::vector<FoundDevice> ParseDetectOutput(const std::string& text);

// A connection type as the tool names it in its configuration, with a
// one-line hint for people choosing one (written in English, marked for the
// translations: show it through them).
struct ConnectionType {
  const char* name;
  const char* hint;
};

// The connection types the tool (1.42) accepts, the common ones first:
// `at`, `at19200`, `at115200`, `blueat`, `bluephonet`, `dku2`, `dku5`,
// `fbus`, `fbususb`, `mbus`, `none`, then the rarer ones.
const std::vector<ConnectionType>& ConnectionTypes();

// The entry of `name` (exactly as the tool spells it, lower case), or nullptr.
const ConnectionType* FindConnectionType(const std::string& name);

// Six pairs of hexadecimal digits separated by colons ("00:1A:7D:DA:71:13"):
// a Bluetooth address, typed where a device node would go.
bool IsBluetoothAddress(const std::string& text);

// A sensible first choice of connection for a device: `blueat` for a
// Bluetooth address or an RFCOMM node (`.../rfcomm0`), `at` otherwise.
std::string SuggestedConnection(const std::string& device);

// The device nodes under `devRoot` (normally "/dev") that look like phones
// or modems: `ttyUSB<n>`, `ttyACM<n>`, `rfcomm<n>`, as full paths
// (`devRoot + "/ttyUSB0"`), in that order of kinds and by number within a kind
// (ttyUSB2 before ttyUSB10). Folders are left out. A folder that cannot be
// read gives nothing.
std::vector<std::string> CandidateDevices(const std::string& devRoot);

}  // namespace quorvel::connect
