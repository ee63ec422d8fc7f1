#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sim.h"

namespace sim {

std::string StateDir() {
  if (const char* dir = Env("PHONESIM_STATE")) return dir;
  if (const char* data = Env("XDG_DATA_HOME")) return std::string(data) + "/quorvel-phonesim";
  const char* home = Env("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/quorvel-phonesim";
}

namespace {

// A picture as '0'/'1' per pixel, row by row: a frame, a diagonal cross and
// a filled block, so that every row and column has both colours somewhere.
std::string SeedPicture(int width, int height) {
  std::string bits;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool cross = x * height / width == y || (width - 1 - x) * height / width == y;
      const bool block = x >= width / 2 - 4 && x < width / 2 + 4 && y >= height / 2 - 2 && y < height / 2 + 2;
      bits += frame || cross || block ? '1' : '0';
    }
  return bits;
}

void Put(std::map<std::string, std::string>& s, const std::string& key, const std::string& value) { s[key] = value; }

}  // namespace

std::map<std::string, std::string> Seed() {
  std::map<std::string, std::string> s;
  Put(s, "identity.manufacturer", "Nokia");
  Put(s, "identity.model", "6310i (NPL-1)");
  Put(s, "identity.firmware", "5.10 C (15-01-03)");
  Put(s, "identity.imei", "350000123456789");
  Put(s, "identity.imsi", "222015550100200");
  const char* profiles[] = {"General", "Silent", "Meeting", "Outdoor", "Pager", "Car", "Headset"};
  for (int i = 0; i < 7; ++i) Put(s, "profile." + std::to_string(i + 1), profiles[i]);
  Put(s, "profile.active", "1");
  const char* stations[] = {"Radio Uno 89.70", "Radio Due 91.70", "Radio Tre 93.70", "Virgin 104.50", "Capital 95.80"};
  for (int i = 0; i < 5; ++i) Put(s, "fm." + std::to_string(i + 1), stations[i]);
  Put(s, "security.waiting", "PIN");
  Put(s, "security.PIN", "1234");
  Put(s, "security.PIN2", "5678");
  Put(s, "security.PUK", "12345678");
  Put(s, "security.PUK2", "87654321");
  Put(s, "clock.offset", "-3600");
  Put(s, "alarm.time", "07:30");
  Put(s, "alarm.enabled", "1");
  Put(s, "network.autologin", "0");
  Put(s, "network.operator", "222 01");
  Put(s, "vibra.level", "50");
  Put(s, "menus.extra", "0");

  // Messages: folder, state, number, time, text.
  struct Sms {
    const char* folder;
    const char* state;
    const char* number;
    const char* time;
    const char* text;
  };
  const Sms messages[] = {
      {"1", "Read", "+390123456789", "1764583200", "Meeting moved to 3 pm. See you there!"},
      {"1", "UnRead", "+441632960123", "1764669600", "Don't forget the keys \xF0\x9F\x94\x91"},
      {"1", "Read", "+33612345678", "1764756000",
       "Bonjour, \xC3\xA7"
       "a va ? \xC3\x80 bient\xC3\xB4t."},
      {"2", "UnSent", "+390987654321", "1764842400", "Draft: call back later"},
      {"3", "Sent", "+390123456789", "1764928800", "On my way."},
  };
  int n = 0;
  for (const Sms& m : messages) {
    const std::string key = "sms." + std::to_string(++n);
    Put(s, key + ".folder", m.folder);
    Put(s, key + ".state", m.state);
    Put(s, key + ".number", m.number);
    Put(s, key + ".time", m.time);
    Put(s, key + ".text", m.text);
  }
  Put(s, "sms.next", std::to_string(n + 1));

  // Phonebook: memory.<MEM>.<location> = name|number|category
  Put(s, "memory.SM.1", "Alice Rossi|+390123456789|2");
  Put(s, "memory.SM.2", "Bob Smith|+441632960123|1");
  Put(s, "memory.SM.4", "Claire Dubois|+33612345678|2");
  Put(s, "memory.ME.1", "Home|+390612345678|1");
  Put(s, "memory.ME.2", "Office|+390698765432|3");
  Put(s, "memory.ON.1", "My number|+393331234567|0");
  Put(s, "memory.VM.1", "Voice mail|+393359609600|0");
  Put(s, "memory.DC.1", "|+390123456789|0");
  Put(s, "memory.DC.2", "|+441632960123|0");
  Put(s, "memory.MC.1", "|+33612345678|0");
  Put(s, "memory.RC.1", "|+390987654321|0");

  Put(s, "calendar.1", "MEETING|1765357200|Project review");
  Put(s, "calendar.2", "BIRTHDAY|1765962000|Alice's birthday");
  Put(s, "calendar.3", "REMINDER|1766044800|Pay the bills");
  Put(s, "todo.1", "High|Buy a new charger");
  Put(s, "todo.2", "Medium|Back up the phone");
  Put(s, "todo.3", "Low|Sort the photos");
  const char* todoCategories[] = {"Business", "Personal", "Holiday"};
  const char* bookCategories[] = {"Family", "Friends", "Work", "VIP"};
  for (int i = 0; i < 3; ++i) Put(s, "category.TODO." + std::to_string(i + 1), todoCategories[i]);
  for (int i = 0; i < 4; ++i) Put(s, "category.PHONEBOOK." + std::to_string(i + 1), bookCategories[i]);
  Put(s, "wapbookmark.1", "Debian|http://www.debian.org/");
  Put(s, "wapbookmark.2", "Weather|http://weather.example.org/wap");
  Put(s, "wapsettings.1", "Operator WAP|http://wap.example.org/|wap.example.org|GPRS");
  Put(s, "wapsettings.2", "Office|http://intranet.example.org/|internet|CSD");

  const char* phoneTones[][2] = {
      {"Nokia tune", "Nokia tune:d=4,o=5,b=225:8e6,8d6,f#,g#,8c#6,8b,d,e,8b,8a,c#,e,2a"},
      {"Ring ring", "Ring ring:d=8,o=6,b=180:e,g,e,g,e,g,4p,e,g,e,g,e,g"},
      {"Low", "Low:d=4,o=4,b=100:c,e,g,2c5"},
      {"Scale", "Scale:d=8,o=5,b=140:c,d,e,f,g,a,b,4c6"},
  };
  for (int i = 0; i < 4; ++i) {
    Put(s, "phonetone." + std::to_string(i + 1) + ".name", phoneTones[i][0]);
    Put(s, "phonetone." + std::to_string(i + 1) + ".rtttl", phoneTones[i][1]);
  }
  Put(s, "ringtone.1", phoneTones[0][1]);

  Put(s, "logo.startup", SeedPicture(84, 48));
  Put(s, "logo.operator", SeedPicture(72, 14));
  Put(s, "logo.operator.network", "222 01");
  return s;
}

Phone::Phone() : path_(StateDir() + "/phone.state") {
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

std::string Phone::Get(const std::string& key) const {
  const auto found = state_.find(key);
  return found == state_.end() ? std::string() : found->second;
}

long Phone::GetNumber(const std::string& key) const { return std::atol(Get(key).c_str()); }

void Phone::Set(const std::string& key, const std::string& value) { state_[key] = value; }
void Phone::Erase(const std::string& key) { state_.erase(key); }

std::map<std::string, std::string> Phone::With(const std::string& prefix) const {
  std::map<std::string, std::string> found;
  for (auto it = state_.lower_bound(prefix); it != state_.end() && it->first.rfind(prefix, 0) == 0; ++it)
    found.insert(*it);
  return found;
}

std::map<long, std::string> Numbered(const Phone& phone, const std::string& prefix) {
  std::map<long, std::string> entries;
  for (const auto& [key, value] : phone.With(prefix)) {
    long n = 0;
    if (Number(key.substr(prefix.size()), n)) entries[n] = value;
  }
  return entries;
}

void Phone::EraseWith(const std::string& prefix) {
  for (const auto& entry : With(prefix)) state_.erase(entry.first);
}

void Phone::Reseed(const std::vector<std::string>& prefixes) {
  const auto seed = Seed();
  for (const std::string& prefix : prefixes) {
    EraseWith(prefix);
    for (const auto& [key, value] : seed)
      if (key.rfind(prefix, 0) == 0) state_[key] = value;
  }
}

void Phone::Save() const {
  std::error_code ignored;
  std::filesystem::create_directories(StateDir(), ignored);
  std::string text;
  for (const auto& [key, value] : state_) text += key + '\t' + Escape(value) + '\n';
  WriteFile(path_, text);
}

const Commands& AllCommands() {
  static const Commands commands = [] {
    Commands c;
    AddSettingsCommands(c);
    AddDataCommands(c);
    AddLogoCommands(c);
    AddRingtoneCommands(c);
    return c;
  }();
  return commands;
}

}  // namespace sim
