#include "core/phone/phone_state.h"

#include "core/engine/translated.h"
#include "core/phone/listing.h"

namespace quorvel::phone {

namespace {

Power PowerOf(const std::string& words) {
  if (words == "powered from battery") return Power::kBattery;
  if (words == "battery connected and is being charged") return Power::kCharging;
  if (words == "battery connected and is fully charged") return Power::kFull;
  if (words == "battery connected, but not powered from battery") return Power::kExternal;
  if (words == "battery not connected") return Power::kNoBattery;
  if (words == "detected power failure") return Power::kFault;
  return Power::kUnknown;
}

// "999 99 (GammuTel, Dummy), LAC B00B, CID FACE": the name in brackets,
// else the code before them.
std::string NetworkName(const std::string& value) {
  const std::size_t open = value.find(" (");
  if (open != std::string::npos) {
    const std::size_t end = value.find_first_of(",)", open + 2);
    if (end != std::string::npos && end > open + 2) return value.substr(open + 2, end - open - 2);
  }
  const std::size_t comma = value.find(',');
  return value.substr(0, comma);
}

}  // namespace

void ReadStateAnswer(std::string_view answer, PhoneState& state) {
  bool packet = false;  // the packet network repeats the labels of the first
  for (const ListingLine& line : ReadListing(answer)) {
    long n = 0;
    if (line.label == "Battery level" && line.value.find("percent") != std::string::npos &&
        LeadingNumber(line.value, n) && n >= 0 && n <= 100) {
      state.batteryPercent = static_cast<int>(n);
    } else if (line.label == "Charge state") {
      state.power = PowerOf(line.value);
    } else if (line.label == "Signal strength" && line.value.find("dBm") != std::string::npos &&
               LeadingNumber(line.value, n) && n != -1) {
      state.signalDbm = static_cast<int>(n);
    } else if (line.label == "Network level" && LeadingNumber(line.value, n) && n >= 0 && n <= 100) {
      state.networkPercent = static_cast<int>(n);
    } else if (line.label == "Packet network state") {
      packet = true;
    } else if (line.label == "Network" && !packet && !line.value.empty()) {
      state.network = NetworkName(line.value);
    }
  }
}

PhoneState ReadPhoneState(ToolAccess& tool) {
  PhoneState state;
  const ToolReply monitor = tool.Run(" --monitor 1");
  if (monitor.Ok()) ReadStateAnswer(monitor.text, state);
  const ToolReply network = tool.Run(" --networkinfo");
  if (network.Ok()) ReadStateAnswer(network.text, state);
  return state;
}

std::string StateLine(const PhoneState& state) {
  std::string line;
  const auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += " \xC2\xB7 ";
    line += part;
  };
  if (state.batteryPercent) {
    std::string battery = TranslatedBytes(
        // TRANSLATORS: the phone's battery on the status bar; %s is a number of percent.
        Translated("Battery %s %%"), {std::to_string(*state.batteryPercent)});
    // TRANSLATORS: after the battery's percent on the status bar.
    if (state.Charging()) battery += " " + Translated("(charging)").utf8_string();
    add(battery);
  } else if (state.Charging()) {
    // TRANSLATORS: on the status bar when the phone says it charges but not how full it is.
    add(Translated("Charging").utf8_string());
  }
  if (state.signalDbm) {
    // TRANSLATORS: the phone's signal on the status bar; %s is its strength in dBm.
    add(TranslatedBytes(Translated("Signal %s dBm"), {std::to_string(*state.signalDbm)}));
  } else if (state.networkPercent) {
    // TRANSLATORS: the phone's signal on the status bar when only its level in percent is known.
    add(TranslatedBytes(Translated("Signal %s %%"), {std::to_string(*state.networkPercent)}));
  }
  add(state.network);
  return line;
}

}  // namespace quorvel::phone
