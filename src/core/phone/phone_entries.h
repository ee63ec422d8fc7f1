#pragma once
// Changing the phone's contacts, calendar and to-do list one entry at a
// time through the tool. The tool has no command that changes an entry in
// place: an edit removes the entry at its location and adds the edited one
// back. The entry as it was stays in a file until the edited one has been
// read back from the phone; when adding fails, it goes back on the phone.
#include <string>
#include <vector>

#include "core/phone/tool_access.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/interchange.h"

namespace quorvel::phone {

// What one change did, for the user: `done` when the phone holds what was
// asked; `message` says what happened in the user's language, success or
// not; `location` is where the entry landed (0 when unknown); `keptFile`
// is the file that still holds the entry as it was, when it could not go
// back on the phone.
struct EntryResult {
  bool done = false;
  std::string message;
  int location = 0;
  std::string keptFile;
};

// The tool's word for a contact memory: "ME" or "SM".
const char* MemoryWord(phonedata::ContactMemory memory);

// What the SIM cannot keep of `contact`, in the user's language, one line
// each (a name longer than kSimNameLength characters, a second number,
// e-mail, note); empty for the phone's memory or a contact that fits.
constexpr std::size_t kSimNameLength = 14;
std::vector<std::string> SimLimits(const phonedata::Contact& contact);

// One contact as the vCard the tool adds.
std::string ContactVCard(const phonedata::Contact& contact);

// Adds `contact` to its memory and says where it landed. `folder` is a
// private folder of the program's own for the file the tool reads.
EntryResult AddContact(ToolAccess& tool, const phonedata::Contact& contact, const std::string& folder);

// Removes the contact at `location` of `memory`.
EntryResult DeleteContact(ToolAccess& tool, phonedata::ContactMemory memory, int location);

// Replaces `original` (its memory and location say where it is) by
// `edited`: the original is written to a file in `folder`, the entry
// removed, the edited one added and read back. A failed add puts the
// original back; when even that fails, `keptFile` names the file that
// holds it.
// `keepFolder` (else `folder`) takes the file with the entry as it was:
// a folder that outlives the program when the entry may have to stay there.
EntryResult EditContact(ToolAccess& tool, const phonedata::Contact& original, const phonedata::Contact& edited,
                        const std::string& folder, const std::string& keepFolder = {});

// The same for a calendar entry and a to-do: added from one iCalendar file
// (the phone's clock time), removed by location.
EntryResult AddCalendarEntry(ToolAccess& tool, const phonedata::CalendarEntry& entry,
                             const phonedata::ExportStamp& stamp, const std::string& folder);
EntryResult DeleteCalendarEntry(ToolAccess& tool, int location);
EntryResult AddTodo(ToolAccess& tool, const phonedata::TodoEntry& entry, const phonedata::ExportStamp& stamp,
                    const std::string& folder);
EntryResult DeleteTodo(ToolAccess& tool, int location);

}  // namespace quorvel::phone
