#pragma once
// The phone's state at a glance: battery, signal and network, from the
// tool's English answers to `monitor 1` and `networkinfo`. What the phone
// does not say stays unknown; a phone that says nothing gives an empty
// state, never an error.
#include <optional>
#include <string>
#include <string_view>

#include "core/phone/tool_access.h"

namespace quorvel::phone {

enum class Power { kUnknown, kBattery, kCharging, kFull, kExternal, kNoBattery, kFault };

struct PhoneState {
  std::optional<int> batteryPercent;
  Power power = Power::kUnknown;
  std::optional<int> signalDbm;
  std::optional<int> networkPercent;  // the tool's "Network level"
  std::string network;                // the network's name ("GammuTel"), else its code

  bool Empty() const {
    return !batteryPercent && power == Power::kUnknown && !signalDbm && !networkPercent && network.empty();
  }
  bool Charging() const { return power == Power::kCharging; }
};

// Adds to `state` what a `monitor 1`, `battery` or `networkinfo` answer says.
void ReadStateAnswer(std::string_view answer, PhoneState& state);

// Asks the phone through `tool`: `monitor 1`, then `networkinfo` for the
// network's name. A run that fails adds nothing.
PhoneState ReadPhoneState(ToolAccess& tool);

// One short line for the status bar, in the user's language:
// "Battery 100 % (charging) · Signal 42 dBm · GammuTel"; empty for an
// empty state.
std::string StateLine(const PhoneState& state);

}  // namespace quorvel::phone
