/*
 * Keeps the simulated phone's state as a sorted map from dotted keys to string values, saved as
 * one line per key in phone.state under StateDir. Constructing a Phone loads that file, or builds
 * the default state with Seed and writes it at once when the file is missing. Get, Set and Erase
 * work only in memory, so a command that changes anything must call Save before it exits. With,
 * Numbered and EraseWith select keys by text prefix, and Reseed restores chosen prefixes from a
 * fresh seed. AllCommands gathers every command group into one table the first time it is asked
 * for.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sim.h"

namespace sim {

// PHONESIM_STATE is used as given. Otherwise the folder goes under XDG_DATA_HOME, or under HOME's
// .local/share, with /tmp standing in when HOME is unset. The variables are read on each call.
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
  // The result uses the same row-by-row '0'/'1' layout as the logo.* keys.
  std::string bits;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      // Integer division scales x onto the height. At 84x48, x = 42 lies on row 42*48/84 = 24 of
      // one diagonal and on row 41*48/84 = 23 of the other.
      const bool cross = x * height / width == y || (width - 1 - x) * height / width == y;
      // The block is 8 pixels wide and 4 high around the centre, covering x 38 to 45 and y 22 to
      // 25 at 84x48.
      const bool block = x >= width / 2 - 4 && x < width / 2 + 4 && y >= height / 2 - 2 && y < height / 2 + 2;
      bits += frame || cross || block ? '1' : '0';
    }
  return bits;
}

// Assigning through operator[] means a later Put on the same key replaces the earlier value.
void Put(std::map<std::string, std::string>& s, const std::string& key, const std::string& value) { s[key] = value; }

// What the demo adds to the seed (PHONESIM_SEED=demo): enough messages,
// contacts and entries for the phone-data window to be worth opening. The
// tests keep the small seed, whose counts they rely on.
void AddDemo(std::map<std::string, std::string>& s) {
  struct Sms {
    const char* folder;
    const char* state;
    const char* number;
    long long time;
    const char* text;
  };
  const long long day = 86400, start = 1764000000;  // late November 2025
  const char* const jan = "+420777000111";
  const Sms messages[] = {
      // A conversation with one number, both ways.
      {"1", "Read", jan, start + 0 * day + 3600, "Ahoj, jsi doma?"},
      {"3", "Sent", jan, start + 0 * day + 3900, "Ano, přijď. Mám čaj."},
      {"1", "Read", jan, start + 0 * day + 4200, "Za deset minut jsem tam."},
      {"3", "Sent", jan, start + 1 * day + 600, "Díky za včerejšek!"},
      {"1", "Read", jan, start + 1 * day + 1200, "Rádo se stalo \xF0\x9F\x98\x8A"},
      {"1", "UnRead", jan, start + 5 * day + 7200, "Zítra v kanceláři v devět?"},
      {"3", "Sent", jan, start + 5 * day + 7500, "Platí."},
      // A long message the phone keeps as two linked parts.
      {"1", "Read", "+441632960123", start + 2 * day,
       "Here are the directions: take the tram to the main station, walk past the clock tower, turn left at the "
       "bakery and ring twice at the green door on the third floor. See you at seven!"},
      {"1", "Read", "+79161234567", start + 2 * day + 5000,
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82! \xD0\x9A\xD0\xB0\xD0\xBA \xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0?"},
      {"3", "Sent", "+79161234567", start + 2 * day + 5400,
       "\xD0\x92\xD1\x81\xD1\x91 \xD1\x85\xD0\xBE\xD1\x80\xD0\xBE\xD1\x88\xD0\xBE, "
       "\xD1\x81\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE."},
      {"1", "Read", "+390612345678", start + 3 * day, "Your pizza is on its way."},
      {"1", "Read", "1234", start + 3 * day + 100, "Your balance is 12.50 EUR."},
      {"1", "UnRead", "+4930123456", start + 4 * day,
       "Gr\xC3\xBC\xC3\x9F"
       "e aus Berlin!"},
      {"1", "Read", "+33612345678", start + 4 * day + 900, "Rendez-vous \xC3\xA0 midi, d'accord ?"},
      {"3", "Sent", "+33612345678", start + 4 * day + 1000, "D'accord, \xC3\xA0 tout \xC3\xA0 l'heure."},
      {"1", "Read", "+390123456789", start + 6 * day, "Call me when you land."},
      {"3", "Sent", "+390123456789", start + 6 * day + 300, "Landed, calling in 5."},
      {"1", "UnRead", "+441632960123", start + 7 * day, "Did you find the green door?"},
      {"2", "UnSent", "+441632960123", start + 7 * day + 60, "Yes, thanks, \"third floor\" was right"},
      {"2", "UnSent", "+420602000333", start + 8 * day, "Mami, přijedu v sobotu."},
      {"4", "UnSent", "+420602000333", start + 8 * day + 60, "Nezapomeň na dárek"},
      {"4", "UnSent", "", start + 8 * day + 120, "Shopping: milk, bread, eggs, coffee"},
      {"1", "Read", "+420222333444", start + 9 * day, "Meeting room changed to 4B."},
      {"1", "Read", "+420222333444", start + 9 * day + 30, "And bring the slides, please."},
      {"3", "Sent", "+420222333444", start + 9 * day + 600, "OK, slides ready."},
      {"1", "UnRead", "+4930999999", start + 10 * day, "Paket ist angekommen."},
      {"1", "Read", "+79161234567", start + 11 * day,
       "\xD0\xA1 \xD0\xB4\xD0\xBD\xD1\x91\xD0\xBC \xD1\x80\xD0\xBE\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F! "
       "\xF0\x9F\x8E\x82"},
      {"3", "Sent", "+79161234567", start + 11 * day + 400,
       "\xD0\xA1\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE!"},
      {"1", "Read", "+393331234567", start + 12 * day, "Test message from my own number."},
      {"3", "Sent", "+390987654321", start + 12 * day + 60, "I'll call back later."},
  };
  // Seed sets sms.next to 6 before calling this, so the 30 messages take sms.6 to sms.35 and
  // sms.next becomes 36.
  long next = std::atol(s["sms.next"].c_str());
  for (const Sms& m : messages) {
    const std::string key = "sms." + std::to_string(next++);
    Put(s, key + ".folder", m.folder);
    Put(s, key + ".state", m.state);
    Put(s, key + ".number", m.number);
    Put(s, key + ".time", std::to_string(m.time));
    Put(s, key + ".text", m.text);
  }
  Put(s, "sms.next", std::to_string(next));

  // Phonebook: name|number|category (phone) and name|number|0 (SIM).
  const char* const phone[] = {
      "Jan Nov\xC3\xA1k|+420777000111|2",
      "\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F "
      "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0|+79161234567|2",
      "Pizza Napoli|+390612345678|0",
      "J\xC3\xBCrgen Wei\xC3\x9F|+4930123456|3",
      "Paketdienst|+4930999999|0",
      "Office reception|+420222333444|3",
      "Balance|1234|0",
      "Dr. Svoboda|+420541000222|0",
      "Eva Dvo\xC5\x99\xC3\xA1kov\xC3\xA1|+420603111222|2",
      "Marco Bianchi|+393471234567|2",
      "Taxi|+420140140|0",
      "Mama|+420602000333|1",
  };
  // These take phone-memory locations 3 to 14, after seed entries ME.1 and ME.2.
  int location = 3;
  for (const char* entry : phone) Put(s, "memory.ME." + std::to_string(location++), entry);
  const char* const sim[] = {
      "Claire Dubois (work)|+33612345679|0", "Emergency|112|0",
      "Voice mail|+393359609600|0",          "Ji\xC5\x99\xC3\xAD Hor\xC3\xA1k|+420608765432|0",
      "Hotel Roma|+39064567890|0",           "Car service|+420545111333|0",
  };
  // These take SIM locations 5 to 10, after seed entries SM.1, SM.2 and SM.4, which leaves SM.3
  // empty.
  location = 5;
  for (const char* entry : sim) Put(s, "memory.SM." + std::to_string(location++), entry);

  // The calendar and to-do numbers continue after the seed's entries 1 to 3.
  Put(s, "calendar.4", "MEETING|1766134800|Quarterly planning");
  Put(s, "calendar.5", "CALL|1766221200|Call the dentist");
  Put(s, "calendar.6", "BIRTHDAY|1766739600|Jan's birthday");
  Put(s, "calendar.7", "REMINDER|1767225600|Renew the insurance");
  Put(s, "todo.4", "High|Pay the phone bill");
  Put(s, "todo.5", "Medium|Call the plumber");
  Put(s, "todo.6", "Low|Learn ten Czech words");
}

}  // namespace

// Builds the whole default state on each call. It reads PHONESIM_SEED, so Reseed gets the demo
// entries too when that variable is set.
std::map<std::string, std::string> Seed() {
  std::map<std::string, std::string> s;
  Put(s, "identity.manufacturer", "Nokia");
  Put(s, "identity.model", "6310i (NPL-1)");
  Put(s, "identity.firmware", "5.10 C (15-01-03)");
  Put(s, "identity.imei", "350000123456789");
  Put(s, "identity.imsi", "222015550100200");
  const char* profiles[] = {"General", "Silent", "Meeting", "Outdoor", "Pager", "Car", "Headset"};
  for (int i = 0; i < 7; ++i) Put(s, "profile." + std::to_string(i + 1), profiles[i]);
  // The active profile is a number among profile.1 to profile.7.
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
  // Pre-increment numbers the messages sms.1 to sms.5, and sms.next becomes 6.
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
  // Call-list entries have an empty name before the first '|'.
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
  // The ringtone starts as the first phone tone's RTTTL text.
  Put(s, "ringtone.1", phoneTones[0][1]);

  // These sizes match the two logo kinds, and the operator logo's network matches
  // network.operator.
  Put(s, "logo.startup", SeedPicture(84, 48));
  Put(s, "logo.operator", SeedPicture(72, 14));
  Put(s, "logo.operator.network", "222 01");
  const char* seed = Env("PHONESIM_SEED");
  // The demo data is added after the base state, so its numbering can continue from the base
  // entries.
  if (seed && std::string(seed) == "demo") AddDemo(s);
  return s;
}

Phone::Phone() : path_(StateDir() + "/phone.state") {
  std::ifstream in(path_, std::ios::binary);
  // When the file cannot be opened, the seed is saved at once so later runs find the same state.
  if (!in) {
    state_ = Seed();
    Save();
    return;
  }
  std::string line;
  // Each line is a key, a tab and an escaped value. Lines without a tab are skipped, and for a
  // repeated key the later line wins. Keys are taken raw, so a key must not hold a tab or a line
  // feed.
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) state_[line.substr(0, tab)] = Unescape(line.substr(tab + 1));
  }
}

// A missing key returns "", which cannot be told apart from a stored empty value.
std::string Phone::Get(const std::string& key) const {
  const auto found = state_.find(key);
  return found == state_.end() ? std::string() : found->second;
}

// atol gives 0 for a missing or non-numeric value, and reads only the leading digits, so "12abc"
// gives 12.
long Phone::GetNumber(const std::string& key) const { return std::atol(Get(key).c_str()); }

// The change stays in memory until Save is called.
void Phone::Set(const std::string& key, const std::string& value) { state_[key] = value; }
void Phone::Erase(const std::string& key) { state_.erase(key); }

// In the sorted map, all keys with the prefix sit together starting at lower_bound, so the walk
// stops at the first key that does not match. The prefix is plain text, so "sms.1" also picks up
// "sms.10.text".
std::map<std::string, std::string> Phone::With(const std::string& prefix) const {
  std::map<std::string, std::string> found;
  for (auto it = state_.lower_bound(prefix); it != state_.end() && it->first.rfind(prefix, 0) == 0; ++it)
    found.insert(*it);
  return found;
}

// Keys come out in numeric order, so calendar.10 follows calendar.9, whereas string order would
// put it after calendar.1.
std::map<long, std::string> Numbered(const Phone& phone, const std::string& prefix) {
  std::map<long, std::string> entries;
  for (const auto& [key, value] : phone.With(prefix)) {
    long n = 0;
    if (Number(key.substr(prefix.size()), n)) entries[n] = value;
  }
  return entries;
}

void Phone::EraseWith(const std::string& prefix) {
  // Erasing from the copy that With returns means removing keys never disturbs the loop.
  for (const auto& entry : With(prefix)) state_.erase(entry.first);
}

// Only the listed prefixes are replaced, each erased and then refilled from a fresh Seed, and all
// other keys are kept. Nothing is saved here, so the caller must call Save.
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
  // A failure to create the folder is ignored here.
  std::filesystem::create_directories(StateDir(), ignored);
  std::string text;
  // The whole state is rewritten each time, in key order.
  for (const auto& [key, value] : state_) text += key + '\t' + Escape(value) + '\n';
  WriteFile(path_, text);
}

const Commands& AllCommands() {
  // A function-local static is built once, on the first call, and every later call returns that
  // same table.
  static const Commands commands = [] {
    Commands c;
    AddSettingsCommands(c);
    AddDataCommands(c);
    AddLogoCommands(c);
    AddRingtoneCommands(c);
    AddStateCommands(c);
    return c;
  }();
  return commands;
}

}  // namespace sim
