#include "core/phonedata/blocks.h"

#include "core/phonedata/ini.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

constexpr std::string_view kEntryKinds[] = {"VCARD", "VEVENT", "VTODO"};

// The entry kind a "BEGIN:" or "END:" line names, without its line end;
// empty for any other line (a VALARM inside an event included).
std::string_view EntryKind(std::string_view line, std::string_view tag) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.substr(0, tag.size()) != tag) return {};
  line.remove_prefix(tag.size());
  for (std::string_view kind : kEntryKinds)
    if (line == kind) return kind;
  return {};
}

}  // namespace

std::size_t CountBlocks(std::string_view text, std::string_view kind) {
  std::size_t count = 0;
  ForEachLine(text, [&](std::string_view line) { count += EntryKind(line, "BEGIN:") == kind; });
  return count;
}

std::string KeepBlocks(std::string_view text, std::string_view kind, const std::vector<bool>& keep) {
  const std::size_t count = CountBlocks(text, kind);
  if (count != keep.size()) {
    // TRANSLATORS: how many entries the tool wrote into a vCard or iCalendar file, then how many the program read
    // from the phone; the forms go by the first.
    const wxString format = TranslatedPlural("The tool's conversion holds %s entries where %s were read.",
                                             "The tool's conversion holds %s entries where %s were read.", count);
    throw FormatError(TranslatedBytes(format, {std::to_string(count), std::to_string(keep.size())}));
  }
  std::string out;
  out.reserve(text.size());
  std::string_view inside;  // the kind of the block being passed through
  bool keeping = true;
  std::size_t index = 0;
  ForEachLine(text, [&](std::string_view line) {
    if (inside.empty()) {
      const std::string_view begins = EntryKind(line, "BEGIN:");
      if (!begins.empty()) {
        inside = begins;
        keeping = begins == kind && keep[index++];
      }
    }
    if (keeping || inside.empty()) out += line;
    if (!inside.empty() && EntryKind(line, "END:") == inside) {
      inside = {};
      keeping = true;
    }
  });
  return out;
}

}  // namespace quorvel::phonedata
