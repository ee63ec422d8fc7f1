#include "core/phonedata/sms_places.h"

#include <time.h>

#include <algorithm>
#include <set>

#include "core/phonedata/ini.h"
#include "core/phonedata/text.h"

namespace quorvel::phonedata {

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool Digits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text between the first pair of double quotes after `from`.
std::string_view Quoted(std::string_view line, std::size_t from = 0) {
  const std::size_t open = line.find('"', from);
  const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

struct Line {
  std::size_t start = 0;  // offset of its first byte
  std::string_view text;  // without its line end
  bool Blank() const { return TrimBlanks(text).empty(); }
};

std::vector<Line> Lines(std::string_view listing) {
  std::vector<Line> lines;
  std::size_t at = 0;
  ForEachLine(listing, [&](std::string_view whole) {
    std::string_view text = whole;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    lines.push_back({at, text});
    at += whole.size();
  });
  return lines;
}

// `Location 10003, folder "Inbox", SIM memory, Inbox folder`.
bool LocationLine(std::string_view line, ListedSms& entry) {
  if (!StartsWith(line, "Location ")) return false;
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos || !Digits(line.substr(9, comma - 9))) return false;
  if (!StartsWith(line.substr(comma), ", folder \"")) return false;
  const std::string_view name = Quoted(line, comma);
  entry.location = std::stoi(std::string(line.substr(9, comma - 9)));
  entry.folder = AsUtf8(TrimBlanks(name));
  if (line.find("SIM memory", comma + 10 + name.size()) != std::string_view::npos) entry.folder += " (SIM)";
  return true;
}

// `Sent                 : Mon Dec 14 19:22:00 2026 +0000`, as the tool
// writes it under LC_ALL=C.UTF-8.
bool ParseListedDate(std::string_view value, Moment& moment) {
  const std::string text(TrimBlanks(value));
  struct tm parts {};
  const char* rest = strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &parts);
  if (!rest) {
    // The day before the month, and no zone: the phone's local time.
    parts = {};
    rest = strptime(text.c_str(), "%a %d %b %Y %H:%M:%S", &parts);
    if (!rest || !TrimBlanks(rest).empty()) return false;
    parts.tm_isdst = -1;
    moment.utcSeconds = static_cast<std::int64_t>(mktime(&parts));
    moment.known = true;
    return true;
  }
  const std::string_view zone = TrimBlanks(rest);
  if (zone.empty()) {
    parts.tm_isdst = -1;
    moment.utcSeconds = static_cast<std::int64_t>(mktime(&parts));
    moment.known = true;
    return true;
  }
  if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone.substr(1))) return false;
  const long hhmm = std::stol(std::string(zone.substr(1)));
  const long offset = (hhmm / 100 * 3600 + hhmm % 100 * 60) * (zone[0] == '-' ? -1 : 1);
  moment.utcSeconds = static_cast<std::int64_t>(timegm(&parts)) - offset;
  moment.known = true;
  return true;
}

bool SameMoment(const Moment& a, const Moment& b) {
  return a.known == b.known && (!a.known || a.utcSeconds == b.utcSeconds);
}

// One stored part of a read message.
struct Part {
  std::size_t message;
  const std::string* folder;
  const std::string* number;
  const Moment* date;
  const std::string* text;
};

}  // namespace

std::vector<ListedSms> ParseSmsListing(std::string_view listing) {
  const std::vector<Line> lines = Lines(listing);
  std::vector<ListedSms> listed;
  std::vector<std::size_t> starts;  // where each entry's Location line starts
  std::size_t end = listing.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = lines[i].text;
    // The closing count, after an empty line: what follows is no entry's.
    if ((i == 0 || lines[i - 1].Blank()) && text.find(" SMS parts in ") != std::string_view::npos &&
        Digits(text.substr(0, text.find(' '))) && text.size() > 14 &&
        text.substr(text.size() - 14) == " SMS sequences") {
      end = lines[i].start;
      break;
    }
    ListedSms entry;
    if ((i > 0 && !lines[i - 1].Blank()) || !LocationLine(text, entry)) continue;
    // Its kind, its "Name : value" lines up to an empty line, then its text.
    std::size_t at = i + 1;
    if (at >= lines.size() || lines[at].Blank() || lines[at].text.find(" : ") != std::string_view::npos) continue;
    bool shaped = true;
    for (++at; at < lines.size() && !lines[at].Blank(); ++at) {
      const std::string_view header = lines[at].text;
      const std::size_t colon = header.find(" : ");
      if (colon == std::string_view::npos) {
        shaped = false;
        break;
      }
      const std::string_view name = TrimBlanks(header.substr(0, colon)), value = header.substr(colon + 3);
      if (name == "Remote number")
        entry.number = AsUtf8(Quoted(value));
      else if (name == "Sent" || name == "Received")
        ParseListedDate(value, entry.date);
    }
    if (!shaped || at >= lines.size()) continue;
    entry.textStart = at + 1 < lines.size() ? lines[at + 1].start : listing.size();
    starts.push_back(lines[i].start);
    listed.push_back(std::move(entry));
  }
  // A text ends with its line end and an empty line before the next entry;
  // the last one has two more before the count.
  for (std::size_t k = 0; k < listed.size(); ++k) {
    std::size_t stop = k + 1 < listed.size() ? starts[k + 1] : end;
    for (int n = 0; n < (k + 1 < listed.size() ? 2 : 4) && stop > listed[k].textStart && listing[stop - 1] == '\n';
         ++n) {
      --stop;
      if (stop > listed[k].textStart && listing[stop - 1] == '\r') --stop;
    }
    listed[k].textEnd = std::max(stop, listed[k].textStart);
  }
  return listed;
}

Placement PlaceMessages(const std::vector<Message>& messages, const std::vector<std::size_t>& chosen,
                        std::string_view listing, const std::map<int, std::string>& folders) {
  static const std::string kNoFolder;
  std::vector<Part> parts;
  std::size_t longest = 0;
  std::vector<std::vector<std::size_t>> partsOf(messages.size());
  std::vector<std::size_t> wholeOf(messages.size(), static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& m = messages[i];
    const auto name = folders.find(m.folder);
    for (std::size_t p = 0; p < m.partTexts.size() && p < m.partDates.size(); ++p) {
      partsOf[i].push_back(parts.size());
      parts.push_back(
          {i, name == folders.end() ? &kNoFolder : &name->second, &m.number, &m.partDates[p], &m.partTexts[p]});
      longest = std::max(longest, m.partTexts[p].size());
    }
    // A phone that keeps a linked message in one place lists it once, whole.
    if (m.partTexts.size() > 1) {
      wholeOf[i] = parts.size();
      parts.push_back({i, name == folders.end() ? &kNoFolder : &name->second, &m.number, &m.date, &m.text});
      longest = std::max(longest, m.text.size());
    }
  }

  // Entries in the listing's order, each taking as many of the entries the
  // structure allows after it as its part's text reaches over.
  const std::vector<ListedSms> listed = ParseSmsListing(listing);
  std::vector<int> placeOf(parts.size(), -1);         // the entry's location a part was found at
  std::vector<std::size_t> entryOf(parts.size());     // and which entry that was
  std::map<std::pair<std::string, int>, int> claims;  // (folder, location): how many entries
  for (std::size_t k = 0; k < listed.size();) {
    const ListedSms& entry = listed[k];
    ++claims[{entry.folder, entry.location}];
    std::size_t taken = 1;
    for (std::size_t j = k; j < listed.size(); ++j) {
      const std::size_t stop = listed[j].textEnd;
      if (stop < entry.textStart || stop - entry.textStart > longest) break;
      const std::string_view text = listing.substr(entry.textStart, stop - entry.textStart);
      const auto found = std::find_if(parts.begin(), parts.end(), [&](const Part& part) {
        return placeOf[&part - parts.data()] < 0 && *part.folder == entry.folder && *part.number == entry.number &&
               SameMoment(*part.date, entry.date) && *part.text == text;
      });
      if (found == parts.end()) continue;
      placeOf[found - parts.begin()] = entry.location;
      taken = j - k + 1;
      break;
    }
    k += taken;
  }

  Placement placement;
  std::map<int, std::set<int>> byFolder;
  for (std::size_t i : std::set<std::size_t>(chosen.begin(), chosen.end())) {
    if (i >= messages.size()) continue;
    const auto alone = [&](std::size_t part) {
      return placeOf[part] >= 0 && claims[{*parts[part].folder, placeOf[part]}] == 1;
    };
    std::vector<std::size_t> found;
    if (wholeOf[i] < parts.size() && alone(wholeOf[i]))
      found = {wholeOf[i]};
    else if (!partsOf[i].empty() && std::all_of(partsOf[i].begin(), partsOf[i].end(), alone))
      found = partsOf[i];
    if (found.empty()) {
      placement.unplaced.push_back(i);
      continue;
    }
    for (std::size_t part : found) byFolder[messages[i].folder].insert(placeOf[part]);
  }
  for (const auto& [folder, locations] : byFolder)
    for (auto at = locations.rbegin(); at != locations.rend(); ++at) placement.places.push_back({folder, *at});
  return placement;
}

}  // namespace quorvel::phonedata
