/*
 * Reads gammu-detect style output into found devices, holds the connection types that the window
 * offers and the settings check accepts, guesses a connection from a device name, and lists
 * ttyUSB, ttyACM and rfcomm nodes in a fixed order. ParseDetectOutput uses the shared INI line
 * reader, and FindConnectionType is the lookup that tool_config relies on.
 */
#include "core/connect/detect.h"

#include <wx/translation.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "core/connect/ini_line.h"

namespace quorvel::connect {

std::vector<FoundDevice> ParseDetectOutput(const std::string& text) {
  std::vector<FoundDevice> found;
  FoundDevice current;
  bool inSection = false;
  // A section is kept only if it gave a device; this runs at each new header and once at the end,
  // and entries before the first header are ignored.
  const auto finish = [&] {
    if (inSection && !current.device.empty()) found.push_back(current);
  };
  std::string body = text;
  // These three leading bytes, when present, are dropped so the first line parses as written.
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) {
    const IniLine read = ReadIniLine(line);
    if (read.kind == IniLine::Kind::kSection) {
      finish();
      // The section's name fills the first field and the other fields start empty, so values never
      // carry over from one section to the next; within a section the last of repeated keys wins.
      current = FoundDevice{TrimBlanks(read.section), "", "", ""};
      inSection = true;
    } else if (read.kind == IniLine::Kind::kEntry && inSection) {
      if (read.key == "device") current.device = read.value;
      if (read.key == "name") current.name = read.value;
      if (read.key == "connection") current.connection = read.value;
    }
  }
  finish();
  return found;
}

const std::vector<ConnectionType>& ConnectionTypes() {
  // Each name was checked against the tool: it reads all of them as a known
  // connection type (the rest of gammu-config's old list it refuses).
  static const std::vector<ConnectionType> types = {
      {"at", wxTRANSLATE("AT commands over a USB cable, USB modem or serial port: most phones and modems")},
      {"at19200", wxTRANSLATE("AT commands at 19200 baud: older serial cables and phones")},
      {"at115200", wxTRANSLATE("AT commands at 115200 baud: serial cables that need the speed set")},
      {"blueat", wxTRANSLATE("AT commands over Bluetooth: most phones")},
      {"bluephonet", wxTRANSLATE("Nokia phones over Bluetooth (Phonet protocol)")},
      {"dku2", wxTRANSLATE("Nokia DKU-2 USB cable, or a Nokia phone with USB built in")},
      {"dku5", wxTRANSLATE("Nokia DKU-5 USB cable")},
      {"fbus", wxTRANSLATE("Nokia phones on a serial FBUS cable")},
      {"fbususb", wxTRANSLATE("Nokia phones over USB (FBUS protocol)")},
      {"mbus", wxTRANSLATE("older Nokia phones on a serial MBUS cable")},
      {"none", wxTRANSLATE("no phone: the tool's emulated phone (model dummy, a folder as the device)")},
      {"bluefbus", wxTRANSLATE("Nokia phones over Bluetooth (FBUS protocol)")},
      {"blueobex", wxTRANSLATE("OBEX over Bluetooth: contacts, calendar and files of most phones")},
      {"blues60", wxTRANSLATE("the Series 60 applet on Symbian phones, over Bluetooth")},
      {"bluerfgnapbus", wxTRANSLATE("the GNapplet on Symbian phones, over Bluetooth")},
      {"dku2at", wxTRANSLATE("AT commands over a Nokia DKU-2 cable")},
      {"dku2phonet", wxTRANSLATE("Nokia phones on a DKU-2 cable (Phonet protocol)")},
      {"dku5fbus", wxTRANSLATE("Nokia phones on a DKU-5 cable (FBUS protocol)")},
      {"fbusdlr3", wxTRANSLATE("Nokia DLR-3 serial cable and compatible ones")},
      {"fbuspl2303", wxTRANSLATE("Nokia phones on a PL2303 USB cable")},
      {"irdaat", wxTRANSLATE("AT commands over infrared")},
      {"irdaphonet", wxTRANSLATE("Nokia phones over infrared (Phonet protocol)")},
      {"irdaobex", wxTRANSLATE("OBEX over infrared: contacts, calendar and files")},
      {"fbusirda", wxTRANSLATE("older Nokia phones (6110, 6150) over infrared")},
  };
  // Built once on first call and returned by reference, so the pointers FindConnectionType returns
  // stay valid for the program's life.
  return types;
}

const ConnectionType* FindConnectionType(const std::string& name) {
  for (const ConnectionType& type : ConnectionTypes())
    if (name == type.name) return &type;
  return nullptr;
}

bool IsBluetoothAddress(const std::string& text) {
  // Six two-digit hex pairs with colons at positions 2, 5, 8, 11 and 14, such as
  // "00:11:22:33:44:55".
  if (text.size() != 17) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool colon = i % 3 == 2;
    if (colon ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string SuggestedConnection(const std::string& device) {
  const std::string base = std::filesystem::path(device).filename().string();
  // "/dev/rfcomm0" or an address gives "blueat"; every other device gives "at".
  if (IsBluetoothAddress(device) || base.compare(0, 6, "rfcomm") == 0) return "blueat";
  return "at";
}

std::vector<std::string> CandidateDevices(const std::string& devRoot) {
  static const char* const kinds[] = {"ttyUSB", "ttyACM", "rfcomm"};
  // (kind, number, name): sorting these gives the order promised.
  std::vector<std::tuple<int, unsigned long, std::string>> nodes;
  std::error_code error;
  // An iteration error ends the scan quietly with what was found; a missing devRoot yields
  // nothing.
  for (std::filesystem::directory_iterator entry(devRoot, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code typeError;
    // A failed type check counts as not a directory, so that entry is still considered.
    if (entry->is_directory(typeError)) continue;
    const std::string name = entry->path().filename().string();
    for (int kind = 0; kind < 3; ++kind) {
      const std::string prefix = kinds[kind];
      const std::string digits = name.substr(std::min(prefix.size(), name.size()));
      // At most nine digits keeps stoul from overflowing; a bare "ttyUSB" is skipped, and min()
      // stops substr from throwing on names shorter than the prefix.
      if (name.compare(0, prefix.size(), prefix) != 0 || digits.empty() || digits.size() > 9 ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        continue;
      nodes.emplace_back(kind, std::stoul(digits), name);
    }
  }
  // Tuples sort by kind index (ttyUSB, ttyACM, rfcomm), then by number, so ttyUSB2 comes before
  // ttyUSB10.
  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> paths;
  for (const auto& node : nodes) paths.push_back(devRoot + "/" + std::get<2>(node));
  return paths;
}

}  // namespace quorvel::connect
