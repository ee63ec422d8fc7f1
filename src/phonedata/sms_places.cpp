/*
 * Reads the tool's listing of stored messages into location, folder and number entries, then
 * matches those entries with backup messages to find where chosen messages sit on the phone.
 * ParseSmsListing turns the listing text into entries first. PlacesOf then walks each wanted
 * folder and lines up its entries with the backup's messages in the same order. It checks numbers
 * where the listing gives them and returns places highest first. Every disagreement throws the
 * same translated error built by Changed.
 */
#include "phonedata/sms_places.h"

#include <algorithm>
#include <set>

#include "phonedata/ini.h"
#include "phonedata/text.h"
#include "runner/translated.h"

namespace quorvel::phonedata {

namespace {

// The one error PlacesOf throws for every mismatch between listing and backup; its text asks the
// user to read the messages again.
FormatError Changed() {
  return FormatError(TranslatedBytes(
      "The phone's messages have changed since they were read. Read them again, then choose what to delete."));
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The text between the first pair of double quotes after `from`.
std::string_view Quoted(std::string_view line, std::size_t from = 0) {
  const std::size_t open = line.find('"', from);
  // With no opening quote, npos carries through, so the check below returns empty; an opening
  // quote with no closing one also gives empty.
  const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

std::vector<ListedSms> ParseSmsListing(std::string_view listing) {
  std::vector<ListedSms> listed;
  ForEachLine(listing, [&](std::string_view whole) {
    const std::string_view line = TrimBlanks(whole);
    if (StartsWith(line, "Location ")) {
      const std::size_t comma = line.find(',');
      // Nine is the length of "Location ", so the digits run from there to the comma: "Location
      // 10003, folder ..." gives "10003". Lines with no comma, no digits, a non-digit or more than
      // nine digits are skipped, which keeps stoi within int.
      const std::string_view digits = line.substr(9, comma == std::string_view::npos ? comma : comma - 9);
      if (comma == std::string_view::npos || digits.empty() || digits.size() > 9 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
      ListedSms entry;
      entry.location = std::stoi(std::string(digits));
      const std::size_t folder = line.find("folder \"", comma);
      if (folder != std::string_view::npos) {
        const std::string_view name = Quoted(line, folder);
        entry.folder = AsUtf8(TrimBlanks(name));
        // The search for "SIM memory" starts at the closing quote (8 is the length of `folder "`),
        // so a folder whose name holds those words does not count.
        if (line.find("SIM memory", folder + 8 + name.size()) != std::string_view::npos) entry.folder += " (SIM)";
      }
      listed.push_back(std::move(entry));
    } else if (StartsWith(line, "Remote number") && !listed.empty() && listed.back().number.empty()) {
      listed.back().number = AsUtf8(Quoted(line));
    }
  });
  return listed;
}

std::vector<SmsPlace> PlacesOf(const std::vector<Message>& messages, const std::vector<std::size_t>& chosen,
                               const std::vector<ListedSms>& listed, const std::map<int, std::string>& folders) {
  // Duplicate indexes collapse in the set; indexes past the end of messages are dropped without
  // error.
  const std::set<std::size_t> wanted(chosen.begin(), chosen.end());
  std::set<int> wantedFolders;
  for (std::size_t i : wanted)
    if (i < messages.size()) wantedFolders.insert(messages[i].folder);

  std::vector<SmsPlace> places;
  for (int folder : wantedFolders) {
    const auto name = folders.find(folder);
    // A chosen message whose folder number the tool does not name means the phone changed.
    if (name == folders.end()) throw Changed();
    std::vector<const ListedSms*> inFolder;
    for (const ListedSms& entry : listed)
      if (entry.folder == name->second) inFolder.push_back(&entry);
    // The folder's parts and its messages in the order the phone gave them.
    std::vector<std::pair<std::size_t, std::size_t>> parts;  // section, message
    std::vector<std::pair<std::size_t, std::size_t>> whole;  // first section, message
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (messages[i].folder != folder || messages[i].sections.empty()) continue;
      for (std::size_t section : messages[i].sections) parts.emplace_back(section, i);
      whole.emplace_back(*std::min_element(messages[i].sections.begin(), messages[i].sections.end()), i);
    }
    std::sort(parts.begin(), parts.end());
    std::sort(whole.begin(), whole.end());
    // The listing is taken as part by part when its count equals the parts' count, otherwise as
    // one entry per message, ordered by its lowest section. For example, messages of 2 and 1 parts
    // give 3 parts; a listing of 2 entries makes `whole` the order.
    const auto& order = inFolder.size() == parts.size() ? parts : whole;
    if (inFolder.size() != order.size()) throw Changed();
    std::vector<int> locations;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const Message& m = messages[order[k].second];
      // A listed entry with no number is not checked against the backup.
      if (!inFolder[k]->number.empty() && inFolder[k]->number != m.number) throw Changed();
      if (wanted.count(order[k].second)) locations.push_back(inFolder[k]->location);
    }
    // Descending locations, so deleting one does not shift the ones still to delete in the same
    // folder.
    std::sort(locations.rbegin(), locations.rend());
    for (int location : locations) places.push_back({folder, location});
  }
  return places;
}

}  // namespace quorvel::phonedata
