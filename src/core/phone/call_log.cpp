/*
 * Reads the phone's call log from the tool's listings of its DC, MC and RC memories and presents
 * it. ReadCallLog runs the tool once per kind. ReadCalls parses each answer through
 * ReadMemoryListing, which groups labelled lines under each "Memory XX, Location N" header, and
 * turns each group into a Call. CallText and CallsTable both use CallKindName and CallLengthText,
 * so the details and the table show the same words and lengths.
 */
#include "core/phone/call_log.h"

#include <cstdio>
#include <cstring>

#include "core/engine/translated.h"
#include "core/phonedata/tables.h"

namespace quorvel::phone {

std::vector<MemoryEntry> ReadMemoryListing(std::string_view answer) {
  std::vector<MemoryEntry> entries;
  for (ListingLine& line : ReadListing(answer)) {
    char memory[8] = {};
    int location = 0;
    // A header line has no label. %7[A-Z] reads at most seven capitals, leaving room for the
    // terminator in the eight bytes of memory.
    if (line.label.empty() && std::sscanf(line.value.c_str(), "Memory %7[A-Z], Location %d", memory, &location) == 2) {
      entries.push_back({memory, location, {}});
    } else if (!entries.empty() && !line.label.empty()) {
      entries.back().lines.push_back(std::move(line));
    }
  }
  return entries;
}

std::string CallKindName(CallKind kind) {
  switch (kind) {
    case CallKind::kDialled:
      // TRANSLATORS: a call the user made, in the Calls table.
      return Translated("Dialled").utf8_string();
    case CallKind::kMissed:
      // TRANSLATORS: a call nobody answered, in the Calls table.
      return Translated("Missed").utf8_string();
    // Received is returned after the switch, so every path through the function returns a value.
    case CallKind::kReceived:
      break;
  }
  // TRANSLATORS: a call the user answered, in the Calls table.
  return Translated("Received").utf8_string();
}

const char* CallMemory(CallKind kind) {
  switch (kind) {
    case CallKind::kDialled:
      return "DC";
    case CallKind::kMissed:
      return "MC";
    case CallKind::kReceived:
      break;
  }
  return "RC";
}

bool ParseListingTime(std::string_view text, phonedata::Moment& moment) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char weekday[4] = {}, month[4] = {};
  int day = 0, hour = 0, minute = 0, second = 0, year = 0;
  // For "Sun Dec 13 10:15:00 2026 +0100" the weekday is read but not used, and anything after the
  // year is ignored.
  if (std::sscanf(std::string(text).c_str(), "%3s %3s %d %d:%d:%d %d", weekday, month, &day, &hour, &minute, &second,
                  &year) != 7)
    return false;
  int m = 0;
  while (m < 12 && std::strcmp(kMonths[m], month) != 0) ++m;
  if (m == 12) return false;
  char tool[32];
  // Builds the tool's compact form, "20261213T101500" for the example above, for Moment::Parse to
  // read.
  std::snprintf(tool, sizeof tool, "%04d%02d%02dT%02d%02d%02d", year, m + 1, day, hour, minute, second);
  return moment.Parse(tool, true);
}

std::optional<long> ParseCallLength(std::string_view text) {
  long a = 0, b = 0, c = 0;
  char end = 0;
  const std::string s(text);
  // The hours field repeats what the minutes already count.
  if (std::sscanf(s.c_str(), "%ld:%ld:%ld%c", &a, &b, &c, &end) == 3 && b >= 0 && c >= 0 && c < 60) return b * 60 + c;
  // "2:03" gives 123; the seconds must be below 60.
  if (std::sscanf(s.c_str(), "%ld:%ld%c", &a, &b, &end) == 2 && a >= 0 && b >= 0 && b < 60) return a * 60 + b;
  return std::nullopt;
}

std::string CallLengthText(long seconds) {
  char text[32];
  // 3723 gives "1:02:03", and 123 gives "2:03".
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

std::vector<Call> ReadCalls(std::string_view answer, CallKind kind) {
  std::vector<Call> calls;
  for (const MemoryEntry& entry : ReadMemoryListing(answer)) {
    Call call;
    call.kind = kind;
    call.location = entry.location;
    std::string first, last;
    for (const ListingLine& line : entry.lines) {
      const std::string& label = line.label;
      // The first line whose label ends in " number" gives the number, whatever word comes before
      // it.
      if (call.number.empty() && label.size() > 7 && label.compare(label.size() - 7, 7, " number") == 0) {
        call.number = Unquoted(line.value);
      } else if (label == "Date and time") {
        // The result is ignored: an unreadable date leaves the Moment as it was constructed.
        ParseListingTime(line.value, call.date);
      } else if (label == "Call length") {
        call.seconds = ParseCallLength(line.value);
      } else if (label == "Name" || label == "Formal name") {
        call.name = Unquoted(line.value);
      } else if (label == "First name") {
        first = Unquoted(line.value);
      } else if (label == "Last name") {
        last = Unquoted(line.value);
      }
    }
    // With no Name line, first and last names are joined with a blank only when both are present,
    // so "Ann" and "" give "Ann".
    if (call.name.empty()) call.name = first.empty() || last.empty() ? first + last : first + " " + last;
    calls.push_back(std::move(call));
  }
  return calls;
}

CallLog ReadCallLog(ToolAccess& tool) {
  CallLog log;
  for (const CallKind kind : {CallKind::kDialled, CallKind::kMissed, CallKind::kReceived}) {
    const ToolReply reply = tool.Run(wxString(" --getallmemory ") + CallMemory(kind));
    std::vector<Call> calls = ReadCalls(reply.text, kind);
    // An empty memory is an empty answer and a success.
    if (!reply.Ok() && calls.empty()) log.unread.push_back(CallMemory(kind));
    for (Call& call : calls) log.calls.push_back(std::move(call));
  }
  return log;
}

std::string CallText(const Call& call) {
  std::string text = CallKindName(call.kind) + "\n";
  // TRANSLATORS: lines of one call's details; the value follows after the colon.
  text += Translated("Number:").utf8_string() + " " + call.number + "\n";
  if (!call.name.empty()) text += Translated("Name:").utf8_string() + " " + call.name + "\n";
  if (call.date.known) text += Translated("Date:").utf8_string() + " " + call.date.Display() + "\n";
  if (call.seconds) text += Translated("Length:").utf8_string() + " " + CallLengthText(*call.seconds) + "\n";
  return text;
}

phonedata::Table CallsTable(const std::vector<Call>& calls) {
  using phonedata::Cell;
  using phonedata::ColumnKind;
  phonedata::Table table(
      {
          // TRANSLATORS: column titles of the Calls table.
          {Translated("Type").utf8_string()},
          {Translated("Date").utf8_string(), ColumnKind::kMoment},
          {Translated("Number").utf8_string()},
          {Translated("Name").utf8_string()},
          {Translated("Length").utf8_string(), ColumnKind::kNumber},
      },
      phonedata::Collation(phonedata::SortLocale()));
  for (const Call& call : calls) {
    // A call with no length gets the key -1, below any real length, which is never negative.
    Cell length("");
    if (call.seconds) {
      length.storage = CallLengthText(*call.seconds);
      length.owned = true;
      length.key = *call.seconds;
    } else {
      length.key = -1;
    }
    // Rows are added in the order of the calls, so row i is calls[i].
    table.AddRow({CallKindName(call.kind), Cell::At(call.date), call.number, call.name, length});
  }
  return table;
}

}  // namespace quorvel::phone
