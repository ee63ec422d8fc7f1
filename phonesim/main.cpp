// A stand-in for the gammu command-line tool: answers the command lines the
// front-end sends as a phone behind the tool would, and lets tests inject
// failures. See README.md beside this file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Args = std::vector<std::string>;

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// The line the shell was given, where the parent is a shell run with -c.
std::string ShellLine() {
  std::ifstream in("/proc/" + std::to_string(getppid()) + "/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
  std::string arg;
  for (char c : all) {
    if (c == '\0') {
      argv.push_back(arg);
      arg.clear();
    } else {
      arg += c;
    }
  }
  for (std::size_t i = 1; i + 1 < argv.size(); ++i)
    if (argv[i] == "-c") return argv[i + 1];
  return {};
}

void Log(const Args& args, const std::string& stdinBytes) {
  const char* path = Env("PHONESIM_LOG");
  if (!path) return;
  std::string record = "call\n";
  for (const std::string& a : args) record += "arg\t" + Escape(a) + "\n";
  char cwd[4096];
  record += "cwd\t" + Escape(getcwd(cwd, sizeof cwd) ? cwd : "") + "\n";
  record += "shell\t" + Escape(ShellLine()) + "\n";
  record += "stdin\t" + Escape(stdinBytes) + "\n";
  record += "end\n";
  // One write of the whole record, appended: concurrent calls never interleave.
  if (FILE* log = std::fopen(path, "ab")) {
    std::fwrite(record.data(), 1, record.size(), log);
    std::fclose(log);
  }
}

void SleepMs(const char* ms) {
  if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(ms)));
}

// Whether the failure injections apply to this call.
bool Injecting(const std::string& option) {
  const char* only = Env("PHONESIM_ONLY");
  return !only || option == only;
}

// An injected answer in place of the real one. Returns true when it replaced
// it; `code` is then the exit status.
bool Inject(int& code) {
  SleepMs(Env("PHONESIM_DELAY_MS"));
  code = 0;
  if (Env("PHONESIM_SILENT")) return true;
  if (const char* count = Env("PHONESIM_BYTES")) {
    const long n = std::atol(count);
    std::string bytes;
    for (long i = 0; i < n; ++i) bytes += (i % 64 == 63) ? '\n' : static_cast<char>('0' + i % 10);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return true;
  }
  if (const char* file = Env("PHONESIM_FROM_FILE")) {
    std::ifstream in(file, std::ios::binary);
    std::cout << in.rdbuf();
    return true;
  }
  if (const char* error = Env("PHONESIM_ERROR")) {
    std::cout << error << "\n";
    code = 1;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The emulated phone's state: one text file of "key<TAB>value" lines in the
// state folder, replaced atomically on every change.

using State = std::map<std::string, std::string>;

std::string StateDir() {
  if (const char* dir = Env("PHONESIM_STATE")) return dir;
  if (const char* data = Env("XDG_DATA_HOME")) return std::string(data) + "/quorvel-phonesim";
  const char* home = Env("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/quorvel-phonesim";
}

State Seed() {
  State s;
  s["identity.manufacturer"] = "Nokia";
  s["identity.model"] = "6310i (NPL-1)";
  s["identity.firmware"] = "5.10 C (15-01-03)";
  s["identity.imei"] = "350000123456789";
  s["identity.imsi"] = "222015550100200";
  const char* profiles[] = {"General", "Silent", "Meeting", "Outdoor", "Pager", "Car", "Headset"};
  for (int i = 0; i < 7; ++i) s["profile." + std::to_string(i + 1)] = profiles[i];
  s["profile.active"] = "1";
  const char* stations[] = {"Radio Uno 89.70", "Radio Due 91.70", "Radio Tre 93.70",
                            "Virgin 104.50", "Capital 95.80"};
  for (int i = 0; i < 5; ++i) s["fm." + std::to_string(i + 1)] = stations[i];
  s["security.waiting"] = "PIN";
  s["security.PIN"] = "1234";
  s["security.PIN2"] = "5678";
  s["security.PUK"] = "12345678";
  s["security.PUK2"] = "87654321";
  s["clock.offset"] = "-3600";
  s["alarm.time"] = "07:30";
  s["alarm.enabled"] = "1";
  s["network.autologin"] = "0";
  s["network.operator"] = "222 01";
  s["vibra.level"] = "50";
  s["menus.extra"] = "0";
  return s;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 't') out += '\t';
    else if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

class Phone {
 public:
  Phone() : path_(StateDir() + "/phone.state") {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      state_ = Seed();
      Save();
      return;
    }
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) state_[line.substr(0, tab)] = Unescape(line.substr(tab + 1));
    }
  }

  std::string Get(const std::string& key) const {
    const auto found = state_.find(key);
    return found == state_.end() ? std::string() : found->second;
  }
  void Set(const std::string& key, const std::string& value) { state_[key] = value; }
  // Puts back the seed's values of every key starting with one of `prefixes`.
  void Reseed(std::initializer_list<const char*> prefixes) {
    const State seed = Seed();
    for (const char* prefix : prefixes)
      for (const auto& [key, value] : seed)
        if (key.rfind(prefix, 0) == 0) state_[key] = value;
  }

  // Writes a new file beside the old one and renames it over: a simulator
  // killed midway leaves the previous state readable.
  void Save() const {
    std::system(("mkdir -p '" + StateDir() + "'").c_str());
    const std::string tmp = path_ + ".new." + std::to_string(getpid());
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      for (const auto& [key, value] : state_) out << key << '\t' << Escape(value) << '\n';
      if (!out) return;
    }
    std::rename(tmp.c_str(), path_.c_str());
  }

 private:
  std::string path_;
  State state_;
};

// A whole number, or nothing.
bool Number(const std::string& text, long& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stol(text);
  return true;
}

int Error(const std::string& message) {
  std::cout << "Error: " << message << "\n";
  return 1;
}

// Reads a START STOP range of locations 1..count.
bool Range(const Args& a, long count, long& from, long& to, int& code) {
  if (a.size() < 1) {
    code = Error("missing location (start [stop]).");
    return false;
  }
  if (!Number(a[0], from) || (a.size() > 1 && !Number(a[1], to))) {
    code = Error("location must be a number.");
    return false;
  }
  if (a.size() < 2) to = from;
  if (from < 1 || to < from || to > count) {
    code = Error("empty location or out of range (1-" + std::to_string(count) + ").");
    return false;
  }
  return true;
}

int Version(const Args&) {
  std::cout << "Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)\n"
               "Answers like a phone behind the tool; no phone is connected.\n";
  return 0;
}

int Identify(const Args&) {
  Phone p;
  std::cout << "Device               : /dev/simulated0\n"
               "Manufacturer         : " << p.Get("identity.manufacturer") << "\n"
               "Model                : " << p.Get("identity.model") << "\n"
               "Firmware             : " << p.Get("identity.firmware") << "\n"
               "Hardware             : 0520\n"
               "IMEI                 : " << p.Get("identity.imei") << "\n"
               "Original IMEI        : " << p.Get("identity.imei") << "\n"
               "Manufactured         : 02/2003\n"
               "Product code         : 0508734\n"
               "SIM IMSI             : " << p.Get("identity.imsi") << "\n";
  return 0;
}

int ResetSettings(const Args& a) {
  static const std::map<std::string, std::initializer_list<const char*>> parts = {
      {"PHONE", {"profile.", "vibra."}},
      {"DEV", {"network.", "menus."}},
      {"UIF", {"profile.", "fm.", "menus."}},
      {"ALL", {"profile.", "fm.", "vibra.", "network.", "menus.", "alarm."}},
      {"FACTORY", {""}},
  };
  const auto found = a.empty() ? parts.end() : parts.find(a[0]);
  if (found == parts.end()) return Error("reset type must be PHONE, DEV, UIF, ALL or FACTORY.");
  Phone p;
  p.Reseed(found->second);
  p.Save();
  std::cout << "Phone settings reset (" << a[0] << ").\n";
  return 0;
}

int Reset(const Args& a) {
  if (a.empty() || (a[0] != "SOFT" && a[0] != "HARD")) return Error("reset type must be SOFT or HARD.");
  Phone p;
  p.Set("security.waiting", a[0] == "HARD" ? "PIN" : p.Get("security.waiting"));
  p.Save();
  std::cout << "Phone reset (" << a[0] << ").\n";
  return 0;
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
  long from = 0, to = 0;
  int code = 0;
  if (!Range(a, 7, from, to, code)) return code;
  Phone p;
  for (long i = from; i <= to; ++i) {
    std::cout << i << ". \"" << p.Get("profile." + std::to_string(i)) << "\""
              << (p.Get("profile.active") == std::to_string(i) ? " (active)" : "") << "\n"
              << "Ringtone ID           : " << i << "\n"
              << "Ringing volume        : level 3\n"
              << "Vibration             : " << (i == 2 || i == 3 ? "on" : "off") << "\n";
  }
  return 0;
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
  if (waiting.empty()) std::cout << "Nothing to enter.\n";
  else std::cout << "Waiting for " << waiting << ".\n";
  return 0;
}

int EnterSecurityCode(const Args& a) {
  static const char* types[] = {"PIN", "PIN2", "PUK", "PUK2"};
  if (a.empty() || std::find(std::begin(types), std::end(types), a[0]) == std::end(types))
    return Error("code type must be PIN, PIN2, PUK or PUK2.");
  if (a.size() < 2) return Error("missing security code.");
  Phone p;
  if (a[1] != p.Get("security." + a[0])) return Error("security error: the code is wrong.");
  if (p.Get("security.waiting") == a[0]) p.Set("security.waiting", "");
  p.Save();
  std::cout << "Code accepted.\n";
  return 0;
}

int FmStation(const Args& a) {
  long from = 0, to = 0;
  int code = 0;
  if (!Range(a, 5, from, to, code)) return code;
  Phone p;
  for (long i = from; i <= to; ++i) {
    const std::string entry = p.Get("fm." + std::to_string(i));
    const std::size_t blank = entry.rfind(' ');
    std::cout << "Station " << i << ": \"" << entry.substr(0, blank) << "\", "
              << entry.substr(blank + 1) << " MHz\n";
  }
  return 0;
}

std::string FormatTime(std::time_t when, const char* format) {
  char text[64];
  std::strftime(text, sizeof text, format, std::localtime(&when));
  return text;
}

int GetDateTime(const Args&) {
  const std::time_t now = std::time(nullptr) + std::atol(Phone().Get("clock.offset").c_str());
  std::cout << "Phone time is " << FormatTime(now, "%a %d %b %Y %H:%M:%S") << "\n";
  return 0;
}

int SetDateTime(const Args&) {
  Phone p;
  p.Set("clock.offset", "0");
  p.Save();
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
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hour), static_cast<int>(minute));
  Phone p;
  p.Set("alarm.time", text);
  p.Set("alarm.enabled", "1");
  p.Save();
  return 0;
}

int NetMonitor(const Args& a) {
  long test = 0;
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
  for (const std::string& word : a) std::cout << " " << word;
  std::cout << ".\n";
  return 0;
}

const std::map<std::string, std::function<int(const Args&)>>& Commands() {
  static const std::map<std::string, std::function<int(const Args&)>> commands = {
      {"--version", Version},
      {"--identify", Identify},
      {"--resetphonesettings", ResetSettings},
      {"--reset", Reset},
      {"--getdisplaystatus", DisplayStatus},
      {"--getprofile", GetProfile},
      {"--setautonetworklogin", AutoNetworkLogin},
      {"--getsecuritystatus", SecurityStatus},
      {"--entersecuritycode", EnterSecurityCode},
      {"--getfmstation", FmStation},
      {"--getdatetime", GetDateTime},
      {"--setdatetime", SetDateTime},
      {"--getalarm", GetAlarm},
      {"--setalarm", SetAlarm},
      {"--nokianetmonitor", NetMonitor},
      {"--nokiagetoperator", GetOperator},
      {"--nokiasetoperator", SetOperator},
      {"--nokianetmonitor36", NetMonitor36},
      {"--nokiasetvibralevel", VibraLevel},
      {"--nokiagetvoicerecord", VoiceRecord},
      {"--nokiagetfilesystem", FileSystem},
      {"--nokiatests", NokiaTests},
      {"--nokiasetphonemenus", PhoneMenus},
  };
  return commands;
}

const char* const kDebugWords[] = {"nothing", "text", "textall", "errors", "binary"};

}  // namespace

int main(int argc, char** argv) {
  const Args all(argv, argv + argc);
  Args rest(all.begin() + 1, all.end());
  std::string debug = "nothing";
  if (!rest.empty()) {
    for (const char* word : kDebugWords)
      if (rest[0] == word) {
        debug = word;
        rest.erase(rest.begin());
        break;
      }
  }
  Log(all, "");
  if (rest.empty()) {
    std::cout << "Error: no command given; try --version or --identify.\n";
    return 1;
  }
  const std::string option = rest[0];
  if (debug != "nothing") std::cerr << "[" << debug << "] " << option << "\n";

  const bool injecting = Injecting(option);
  if (injecting && Env("PHONESIM_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);

  int code = 0;
  if (!(injecting && Inject(code))) {
    const auto found = Commands().find(option);
    if (found == Commands().end()) {
      std::cout << "Error: unknown command \"" << option << "\".\n";
      code = 1;
    } else {
      code = found->second(Args(rest.begin() + 1, rest.end()));
    }
  }
  if (injecting) {
    std::cout.flush();
    std::fflush(stdout);
    SleepMs(Env("PHONESIM_HANG_MS"));
  }
  return code;
}
