#pragma once
// The phone's call log: dialled, missed and received calls, from the
// tool's English listings of its "DC", "MC" and "RC" memories
// (`getallmemory DC`).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/phone/listing.h"
#include "core/phone/tool_access.h"
#include "core/phonedata/moment.h"
#include "core/phonedata/table.h"

namespace quorvel::phone {

// One entry of a `getallmemory` listing: "Memory MC, Location 3" and the
// lines under it.
struct MemoryEntry {
  std::string memory;
  int location = 0;
  std::vector<ListingLine> lines;
};
std::vector<MemoryEntry> ReadMemoryListing(std::string_view answer);

enum class CallKind { kDialled, kMissed, kReceived };
// "Dialled", "Missed", "Received" in the user's language.
std::string CallKindName(CallKind kind);
// The tool's memory for a kind: "DC", "MC", "RC".
const char* CallMemory(CallKind kind);

struct Call {
  CallKind kind = CallKind::kReceived;
  int location = 0;
  std::string number;
  std::string name;
  phonedata::Moment date;       // the phone's clock
  std::optional<long> seconds;  // how long it lasted, where the phone says
};

// The calls of one memory's listing.
std::vector<Call> ReadCalls(std::string_view answer, CallKind kind);

// A moment as the tool prints one in English ("Sun Dec 13 10:15:00 2026",
// perhaps with a zone after it), as the phone's clock time.
bool ParseListingTime(std::string_view text, phonedata::Moment& moment);

// The tool's call length, "HH:MM:SS" whose minutes are the total minutes
// ("01:62:03" for 1 h 2 min 3 s), or "MM:SS": minutes x 60 + seconds.
std::optional<long> ParseCallLength(std::string_view text);
// "1:02:03", "2:03".
std::string CallLengthText(long seconds);

struct CallLog {
  std::vector<Call> calls;  // dialled, then missed, then received
  // The memories the phone could not give ("MC"), for the user to be told.
  std::vector<std::string> unread;
};

// Reads the three memories; an empty memory is no failure.
CallLog ReadCallLog(ToolAccess& tool);

// One call as lines of text for the details and the clipboard.
std::string CallText(const Call& call);

// Type, Date, Number, Name, Length: row i is call i.
phonedata::Table CallsTable(const std::vector<Call>& calls);

}  // namespace quorvel::phone
