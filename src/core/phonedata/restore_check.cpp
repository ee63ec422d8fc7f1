#include "core/phonedata/restore_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "core/connect/ini_line.h"
#include "core/phonedata/ini.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::string LastWords(std::string_view answer) {
  std::string last;
  ForEachLine(answer, [&](std::string_view whole) {
    // Progress rewrites its line with carriage returns: the line's last piece counts.
    std::string_view line = whole;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const std::size_t cr = line.rfind('\r');
    if (cr != std::string_view::npos) line = line.substr(cr + 1);
    line = TrimBlanks(line);
    if (line.empty() || StartsWith(line, "Warning:") || StartsWith(line, "Writing:") ||
        line.find_first_not_of('*') == std::string_view::npos)
      return;
    last = std::string(line);
  });
  return last;
}

std::vector<std::string> KindsNotReached(const PhoneBackup& data, const std::vector<std::string>& asked) {
  bool phone = false, sim = false, calendar = false, todo = false;
  for (const std::string& question : asked) {
    const std::string q = connect::AsciiLower(question);
    if (q.find("sim phonebook") != std::string::npos)
      sim = true;
    else if (q.find("phonebook") != std::string::npos)
      phone = true;
    if (q.find("calendar") != std::string::npos) calendar = true;
    if (q.find("todo") != std::string::npos || q.find("to-do") != std::string::npos) todo = true;
  }
  const auto holds = [&](ContactMemory memory) {
    return std::any_of(data.contacts.begin(), data.contacts.end(),
                       [&](const Contact& c) { return c.memory == memory; });
  };
  std::vector<std::string> missed;
  // TRANSLATORS: a kind of data a restore did not come to, in a list after a colon.
  if (holds(ContactMemory::kPhone) && !phone) missed.push_back(TranslatedBytes("the phone's contacts"));
  // TRANSLATORS: a kind of data a restore did not come to, in a list after a colon.
  if (holds(ContactMemory::kSim) && !sim) missed.push_back(TranslatedBytes("the SIM's contacts"));
  // TRANSLATORS: a kind of data a restore did not come to, in a list after a colon.
  if (!data.calendar.empty() && !calendar) missed.push_back(TranslatedBytes("the calendar"));
  // TRANSLATORS: a kind of data a restore did not come to, in a list after a colon.
  if (!data.todos.empty() && !todo) missed.push_back(TranslatedBytes("the to-do list"));
  return missed;
}

std::size_t MessagesAsked(const std::vector<std::string>& asked) {
  std::size_t last = 0;
  for (const std::string& question : asked) {
    if (!StartsWith(question, "Restore ")) continue;
    const std::size_t end = question.find(" sms", 8);
    if (end == std::string::npos || end == 8) continue;
    const std::string digits = question.substr(8, end - 8);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    last = std::max<std::size_t>(last, std::stoul(digits));
  }
  return last;
}

std::vector<bool> HeldAlready(const std::vector<Message>& backup, const std::vector<Message>& held) {
  using Key = std::tuple<int, std::string, bool, std::int64_t, std::string>;
  const auto key = [](const Message& m) {
    return Key{m.folder, m.number, m.date.known, m.date.known ? m.date.utcSeconds : 0, m.text};
  };
  std::map<Key, std::size_t> onPhone;
  for (const Message& m : held) ++onPhone[key(m)];
  std::vector<bool> out(backup.size(), false);
  for (std::size_t i = 0; i < backup.size(); ++i) {
    const auto found = onPhone.find(key(backup[i]));
    if (found == onPhone.end() || found->second == 0) continue;
    --found->second;
    out[i] = true;
  }
  return out;
}

std::string SmsBackupOf(std::string_view bytes, const std::vector<Message>& messages, const std::vector<bool>& keep) {
  std::vector<bool> keptSection;
  for (std::size_t i = 0; i < messages.size(); ++i)
    for (std::size_t section : messages[i].sections) {
      if (section >= keptSection.size()) keptSection.resize(section + 1, false);
      if (i < keep.size() && keep[i]) keptSection[section] = true;
    }
  std::string out;
  long section = -1, written = 0;
  bool keeping = true;  // the comments before the first section stay
  ForEachLine(bytes, [&](std::string_view line) {
    if (StartsWith(TrimBlanks(line), "[SMSBackup")) {
      ++section;
      keeping = static_cast<std::size_t>(section) < keptSection.size() && keptSection[section];
      if (keeping) {
        char name[32];
        std::snprintf(name, sizeof name, "[SMSBackup%03ld]", written++);
        const std::size_t end = line.find_first_of("\r\n");
        out += name + std::string(end == std::string_view::npos ? "\n" : line.substr(end));
      }
      return;
    }
    if (keeping) out += line;
  });
  return out;
}

}  // namespace quorvel::phonedata
