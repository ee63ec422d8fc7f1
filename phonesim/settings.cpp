/*
 * Implements the settings, identity, security, clock and diagnostic commands and registers each
 * under its command-line name. Every handler takes the argument list and returns an exit status,
 * using the result of Error when the arguments are rejected. Handlers that change state open a
 * Phone, Set one or more keys and then call Save, so a change persists only when Save follows the
 * Sets. Readers build a fresh Phone and Get keys such as "profile.N", "security.waiting" or
 * "clock.offset". Several commands print fixed text and read no state at all.
 */
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>

#include "sim.h"

namespace sim {

namespace {

int Version(const Args&) {
  std::cout << kSimulatorName << "\n"
            << "Answers like a phone behind the tool; no phone is connected.\n";
  return 0;
}

int Identify(const Args&) {
  Phone p;
  // The device line falls back to kOwnDevice whenever ConfiguredDevice returns an empty string;
  // the stored IMEI is printed for both the current and the original IMEI.
  const std::string device = ConfiguredDevice().empty() ? std::string(kOwnDevice) : ConfiguredDevice();
  std::cout << "Device               : " << device
            << "\n"
               "Manufacturer         : "
            << p.Get("identity.manufacturer")
            << "\n"
               "Model                : "
            << p.Get("identity.model")
            << "\n"
               "Firmware             : "
            << p.Get("identity.firmware")
            << "\n"
               "Hardware             : 0520\n"
               "IMEI                 : "
            << p.Get("identity.imei")
            << "\n"
               "Original IMEI        : "
            << p.Get("identity.imei")
            << "\n"
               "Manufactured         : 02/2003\n"
               "Product code         : 0508734\n"
               "SIM IMSI             : "
            << p.Get("identity.imsi") << "\n"
            << kStandInLine << "\n";
  return 0;
}

int ResetSettings(const Args& a) {
  // Each reset type names the key prefixes handed to Reseed; FACTORY passes a single empty prefix
  // instead of a list of sections.
  static const std::map<std::string, std::vector<std::string>> parts = {
      {"PHONE", {"profile.", "vibra."}},
      {"DEV", {"network.", "menus."}},
      {"UIF", {"profile.", "fm.", "menus."}},
      {"ALL", {"profile.", "fm.", "vibra.", "network.", "menus.", "alarm."}},
      {"FACTORY", {""}},
  };
  // A missing argument is mapped to end(), so it fails with the same message as an unknown type;
  // the lookup is case-sensitive, so "all" is rejected.
  const auto found = a.empty() ? parts.end() : parts.find(a[0]);
  if (found == parts.end()) return Error("reset type must be PHONE, DEV, UIF, ALL or FACTORY.");
  Phone p;
  p.Reseed(found->second);
  p.Save();
  return 0;  // silent, as the tool is
}

int Reset(const Args& a) {
  if (a.empty() || (a[0] != "SOFT" && a[0] != "HARD")) return Error("reset type must be SOFT or HARD.");
  Phone p;
  // HARD sets the phone to wait for the PIN again; SOFT writes back the value already there, so
  // only the save takes effect.
  p.Set("security.waiting", a[0] == "HARD" ? "PIN" : p.Get("security.waiting"));
  p.Save();
  return 0;  // silent, as the tool is
}

int DisplayStatus(const Args&) {
  std::cout << "Current display features :\n"
               "Call in progress          : no\n"
               "Unread SMS                : yes\n"
               "Voice call diverted       : no\n"
               "Fax call diverted         : no\n"
               "Keypad locked             : no\n"
               "SMS storage full          : no\n";
  return 0;
}

int GetProfile(const Args& a) {
  Phone p;
  return EachLocation(a, 0, 7, [&](long i) {
    // A profile is marked active when "profile.active" holds its number as text, for example "3";
    // vibration is reported on only for profiles 2 and 3.
    std::cout << i << ". \"" << p.Get("profile." + std::to_string(i)) << "\""
              << (p.Get("profile.active") == std::to_string(i) ? " (active)" : "") << "\n"
              << "Ringtone ID           : " << i << "\n"
              << "Ringing volume        : level 3\n"
              << "Vibration             : " << (i == 2 || i == 3 ? "on" : "off") << "\n";
  });
}

int AutoNetworkLogin(const Args&) {
  Phone p;
  p.Set("network.autologin", "1");
  p.Save();
  std::cout << "Automatic network login enabled.\n";
  return 0;
}

int SecurityStatus(const Args&) {
  const std::string waiting = Phone().Get("security.waiting");
  if (waiting.empty())
    std::cout << "Nothing to enter.\n";
  else
    std::cout << "Waiting for " << waiting << ".\n";
  return 0;
}

int EnterSecurityCode(const Args& a) {
  static const char* types[] = {"PIN", "PIN2", "PUK", "PUK2"};
  // std::find compares each const char* with the std::string argument by content, so the type must
  // match one of the four exactly.
  if (a.empty() || std::find(std::begin(types), std::end(types), a[0]) == std::end(types))
    return Error("code type must be PIN, PIN2, PUK or PUK2.");
  if (a.size() < 2) return Error("missing security code.");
  // "-" reads the code from standard input, out of every argument list.
  std::string code = a[1];
  if (code == "-") {
    std::cerr << "Enter " << a[0] << " code: " << std::flush;
    // If standard input ends before a line is read, the command stops with kEndOfInputStatus
    // before the phone is opened.
    if (!ReadInputLine(code)) return kEndOfInputStatus;
  }
  Phone p;
  // The entered code is checked against the stored key for that type, such as "security.PIN2"; a
  // wrong code returns before anything is saved.
  if (code != p.Get("security." + a[0])) return Error("security error: the code is wrong.", kSecurityErrorStatus);
  // The waiting state is cleared only when the correct code is for the type being awaited; a
  // correct code of another type changes nothing.
  if (p.Get("security.waiting") == a[0]) p.Set("security.waiting", "");
  p.Save();
  return 0;  // silent, as the tool is
}

int FmStation(const Args& a) {
  Phone p;
  return EachLocation(a, 0, 5, [&](long i) {
    const std::string entry = p.Get("fm." + std::to_string(i));
    // The last blank splits the entry into name and frequency, so "City Radio 98.5" prints as
    // "City Radio" and "98.5 MHz".
    const std::size_t blank = entry.rfind(' ');
    std::cout << "Station " << i << ": \"" << entry.substr(0, blank) << "\", " << entry.substr(blank + 1) << " MHz\n";
  });
}

int GetDateTime(const Args&) {
  // An offset from a damaged state cannot carry the clock past what it can count.
  constexpr long long kCentury = 100LL * 366 * 24 * 3600;
  // kCentury is 100 × 366 × 86400 = 3,162,240,000 seconds, and the clamp keeps the added offset
  // within that bound; atoll yields 0 for missing or non-numeric text, which gives the computer's
  // own time.
  const long long offset = std::clamp(std::atoll(Phone().Get("clock.offset").c_str()), -kCentury, kCentury);
  const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offset);
  std::cout << "Phone time is " << FormatTime(now, "%a %b %d %H:%M:%S %Y") << "\n"
            << "Time format is 24 hours\n"
            << "Date format is DD MM YYYY, date separator is .\n";
  return 0;
}

int SetDateTime(const Args&) {
  Phone p;
  // A zero offset makes GetDateTime report the computer's clock; the command takes no arguments,
  // so no separate date or time parts are applied.
  p.Set("clock.offset", "0");
  p.Save();
  std::cout << "Setting time in phone to the same time as is set in computer.\n"
               "Updating specified parts of date and time in phone.\n";
  return 0;
}

int GetAlarm(const Args&) {
  Phone p;
  std::cout << "Alarm time           : " << p.Get("alarm.time") << "\n"
            << "Repeating            : daily\n"
            << "Enabled              : " << (p.Get("alarm.enabled") == "1" ? "yes" : "no") << "\n";
  return 0;
}

int SetAlarm(const Args& a) {
  long hour = 0, minute = 0;
  if (a.size() < 2) return Error("missing hour or minute.");
  if (!Number(a[0], hour) || !Number(a[1], minute) || hour > 23 || minute > 59)
    return Error("alarm time must be hour 0-23 and minute 0-59.");
  char text[32];
  // Hour and minute have been checked against 23 and 59, so each fits two digits: 7 and 5 become
  // "07:05".
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hour), static_cast<int>(minute));
  Phone p;
  p.Set("alarm.time", text);
  // Setting an alarm always enables it, which is what GetAlarm reports as "yes".
  p.Set("alarm.enabled", "1");
  p.Save();
  return 0;
}

int NetMonitor(const Args& a) {
  long test = 0;
  // The test number is only range-checked; the same two lines of readings are printed for any
  // accepted test.
  if (a.empty() || !Number(a[0], test) || test > 255) return Error("netmonitor test must be 0-255.");
  std::cout << "Netmonitor test " << test << ":\n"
            << "CH: 0062 RxL: -073 TxL: 05 TS: 3\n"
            << "C1: 27 C2: 27 NCC: 2 BCC: 7\n";
  return 0;
}

int GetOperator(const Args&) {
  std::cout << "Operator code        : " << Phone().Get("network.operator") << "\n";
  return 0;
}

int SetOperator(const Args& a) {
  Phone p;
  // Only the first two arguments are kept, joined by one space; any further words are dropped, and
  // no arguments clears the stored operator.
  p.Set("network.operator", a.empty() ? "" : a[0] + (a.size() > 1 ? " " + a[1] : ""));
  p.Save();
  std::cout << "Operator set.\n";
  return 0;
}

int NetMonitor36(const Args&) {
  std::cout << "Netmonitor test 36 reset: all counters cleared.\n";
  return 0;
}

int VibraLevel(const Args& a) {
  long level = 0;
  if (a.empty() || !Number(a[0], level) || level > 255) return Error("vibra level must be 0-255.");
  Phone p;
  // The level is stored in its normalised decimal form, so an argument like "007" is saved as "7".
  p.Set("vibra.level", std::to_string(level));
  p.Save();
  std::cout << "Vibra level set to " << level << ".\n";
  return 0;
}

int VoiceRecord(const Args& a) {
  long location = 0;
  if (a.empty() || !Number(a[0], location) || location < 1 || location > 3)
    return Error("voice record location must be 1-3.");
  std::cout << "Voice record " << location << " has no data.\n";
  return 0;
}

int FileSystem(const Args&) {
  std::cout << "c:\\Gallery\\             folder\n"
               "c:\\Gallery\\logo.bmp     1086 bytes\n"
               "c:\\Tones\\               folder\n"
               "Free memory: 1453 kB\n";
  return 0;
}

int NokiaTests(const Args&) {
  std::cout << "Display test         : passed\n"
               "Keyboard test        : passed\n"
               "Vibra test           : passed\n"
               "Speaker test         : passed\n";
  return 0;
}

int PhoneMenus(const Args& a) {
  Phone p;
  p.Set("menus.extra", "1");
  p.Save();
  std::cout << "Extra menus enabled";
  // Every argument is echoed after the message, each preceded by a space, and nothing else is done
  // with them.
  for (const std::string& word : a) std::cout << " " << word;
  std::cout << ".\n";
  return 0;
}

}  // namespace

void AddSettingsCommands(Commands& commands) {
  // insert leaves an existing entry unchanged, unlike assignment through operator[], so a name
  // already in the map keeps its earlier handler.
  commands.insert({"--version", Version});
  commands.insert({"--identify", Identify});
  commands.insert({"--resetphonesettings", ResetSettings});
  commands.insert({"--reset", Reset});
  commands.insert({"--getdisplaystatus", DisplayStatus});
  commands.insert({"--getprofile", GetProfile});
  commands.insert({"--setautonetworklogin", AutoNetworkLogin});
  commands.insert({"--getsecuritystatus", SecurityStatus});
  commands.insert({"--entersecuritycode", EnterSecurityCode});
  commands.insert({"--getfmstation", FmStation});
  commands.insert({"--getdatetime", GetDateTime});
  commands.insert({"--setdatetime", SetDateTime});
  commands.insert({"--getalarm", GetAlarm});
  commands.insert({"--setalarm", SetAlarm});
  commands.insert({"--nokianetmonitor", NetMonitor});
  commands.insert({"--nokiagetoperatorname", GetOperator});
  commands.insert({"--nokiasetoperatorname", SetOperator});
  commands.insert({"--nokianetmonitor36", NetMonitor36});
  commands.insert({"--nokiasetvibralevel", VibraLevel});
  commands.insert({"--nokiagetvoicerecord", VoiceRecord});
  commands.insert({"--getfilesystem", FileSystem});
  commands.insert({"--nokiaselftests", NokiaTests});
  commands.insert({"--nokiasetphonemenus", PhoneMenus});
}

}  // namespace sim
