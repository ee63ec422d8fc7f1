#include "core/phone/phone_entries.h"

#include <unistd.h>

#include <fstream>
#include <set>

#include "core/engine/quote.h"
#include "core/engine/translated.h"
#include "core/phone/call_log.h"
#include "core/phonedata/text.h"

namespace quorvel::phone {

using phonedata::Contact;
using phonedata::ContactMemory;

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// The tool's first line of words, for a failure's reason.
std::string ToolWords(const ToolReply& reply) {
  for (const ListingLine& line : ReadListing(reply.text)) {
    if (line.label.empty() && !line.value.empty()) return line.value;
  }
  if (!reply.ran) return Translated("the tool did not finish").utf8_string();
  // TRANSLATORS: why a change on the phone failed when the tool said nothing; %s is its exit status.
  return TranslatedBytes(Translated("the tool ended with status %s"), {std::to_string(reply.exitStatus)});
}

ToolReply AddFile(ToolAccess& tool, const std::string& path, const char* memory) {
  wxString words = " --addnew " + QuotePath(wxString::FromUTF8(path));
  if (memory) words += wxString(" -memory ") + memory;
  return tool.Run(words, AddingNotSettingClock);
}

// The locations a memory holds now; false when the phone could not list it.
bool Locations(ToolAccess& tool, const char* memory, std::set<int>& out) {
  const ToolReply reply = tool.Run(wxString(" --getallmemory ") + memory);
  if (!reply.ran) return false;
  for (const MemoryEntry& entry : ReadMemoryListing(reply.text)) out.insert(entry.location);
  return reply.exitStatus == 0 || !out.empty();
}

std::string MemoryTitle(ContactMemory memory) { return phonedata::MemoryName(memory); }

std::string Landed(ContactMemory memory, int location) {
  // TRANSLATORS: where a contact landed: the memory ("Phone" or "SIM"), then the location.
  return TranslatedBytes(Translated("%s, location %s"), {MemoryTitle(memory), std::to_string(location)});
}

}  // namespace

const char* MemoryWord(ContactMemory memory) { return memory == ContactMemory::kSim ? "SM" : "ME"; }

std::vector<std::string> SimLimits(const Contact& contact) {
  std::vector<std::string> limits;
  if (contact.memory != ContactMemory::kSim) return limits;
  std::size_t letters = 0;
  const std::string name = contact.DisplayName();
  for (const char c : name) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (letters > kSimNameLength)
    limits.push_back(TranslatedBytes(
        // TRANSLATORS: a SIM's limit said before saving; the first %s is a number of characters.
        Translated("The SIM keeps names of at most %s characters: \"%s\" is cut."),
        {std::to_string(kSimNameLength), name}));
  if (contact.numbers.size() > 1)
    // TRANSLATORS: a SIM's limit said before saving.
    limits.push_back(Translated("The SIM keeps one number a contact: only the first is kept.").utf8_string());
  if (!contact.emails.empty() || !contact.note.empty())
    // TRANSLATORS: a SIM's limit said before saving.
    limits.push_back(Translated("The SIM keeps no e-mail and no note.").utf8_string());
  return limits;
}

std::string ContactVCard(const Contact& contact) { return phonedata::ContactsAsVCard({contact}, {0}); }

EntryResult AddContact(ToolAccess& tool, const Contact& contact, const std::string& folder) {
  EntryResult result;
  const char* memory = MemoryWord(contact.memory);
  std::set<int> before, after;
  const std::string file = folder + "/contact.vcf";
  if (!WriteFile(file, ContactVCard(contact))) {
    // TRANSLATORS: a change on the phone failed before anything was done; %s is a file.
    result.message = TranslatedBytes(Translated("Nothing was changed: %s could not be written."), {file});
    return result;
  }
  Locations(tool, memory, before);
  const ToolReply added = AddFile(tool, file, memory);
  unlink(file.c_str());
  if (!added.Ok()) {
    // TRANSLATORS: adding a contact failed; %s is the tool's reason.
    result.message = TranslatedBytes(Translated("The contact was not added: %s."), {ToolWords(added)});
    return result;
  }
  result.done = true;
  if (Locations(tool, memory, after)) {
    for (const int location : after)
      if (!before.count(location)) result.location = location;
  }
  result.message =
      result.location
          // TRANSLATORS: a contact was added; %s says where (memory and location).
          ? TranslatedBytes(Translated("The contact was added: %s."), {Landed(contact.memory, result.location)})
          : Translated("The contact was added.").utf8_string();
  return result;
}

EntryResult DeleteContact(ToolAccess& tool, ContactMemory memory, int location) {
  EntryResult result;
  const ToolReply reply = tool.Run(wxString::Format(" --deletememory %s %d", MemoryWord(memory), location));
  result.done = reply.Ok();
  result.location = location;
  result.message = result.done
                       // TRANSLATORS: a contact was deleted; %s says where it was (memory and location).
                       ? TranslatedBytes(Translated("The contact at %s was deleted."), {Landed(memory, location)})
                       // TRANSLATORS: deleting a contact failed; %s is the tool's reason.
                       : TranslatedBytes(Translated("The contact was not deleted: %s."), {ToolWords(reply)});
  return result;
}

EntryResult EditContact(ToolAccess& tool, const Contact& original, const Contact& edited, const std::string& folder,
                        const std::string& keepFolder) {
  EntryResult result;
  const char* memory = MemoryWord(original.memory);
  const std::string kept = (keepFolder.empty() ? folder : keepFolder) + "/contact-" + memory + "-" +
                           std::to_string(original.location) + "-as-it-was.vcf";
  if (!WriteFile(kept, ContactVCard(original))) {
    result.message = TranslatedBytes(Translated("Nothing was changed: %s could not be written."), {kept});
    return result;
  }
  std::set<int> before;
  Locations(tool, memory, before);
  const ToolReply removed = tool.Run(wxString::Format(" --deletememory %s %d", memory, original.location));
  if (!removed.Ok()) {
    unlink(kept.c_str());
    // TRANSLATORS: editing a contact failed at its first step; the entry is as it was. %s is the tool's reason.
    result.message = TranslatedBytes(Translated("The contact was not changed: %s."), {ToolWords(removed)});
    return result;
  }
  before.erase(original.location);
  Contact changed = edited;
  changed.memory = original.memory;
  const std::string file = folder + "/contact.vcf";
  const ToolReply added = WriteFile(file, ContactVCard(changed)) ? AddFile(tool, file, memory) : ToolReply{};
  unlink(file.c_str());
  if (!added.Ok()) {
    const std::string why = ToolWords(added);
    const ToolReply back = AddFile(tool, kept, memory);
    std::set<int> now;
    if (back.Ok() && Locations(tool, memory, now)) {
      for (const int location : now)
        if (!before.count(location)) result.location = location;
    }
    if (back.Ok()) {
      unlink(kept.c_str());
      result.message = TranslatedBytes(
          // TRANSLATORS: editing a contact failed; the first %s is the tool's reason, the second where
          // the contact as it was went back.
          Translated("The contact was not changed: %s. It is back on the phone as it was (%s)."),
          {why, result.location ? Landed(original.memory, result.location) : std::string(memory)});
    } else {
      result.keptFile = kept;
      result.message = TranslatedBytes(
          // TRANSLATORS: editing a contact failed and the contact could not go back; the first %s is the
          // tool's reason, the second the file that holds the contact.
          Translated("The contact was not changed: %s. It could not be put back on the phone; it is kept in %s."),
          {why, kept});
    }
    return result;
  }
  std::set<int> after;
  if (Locations(tool, memory, after)) {
    for (const int location : after)
      if (!before.count(location)) result.location = location;
  }
  if (!result.location) {
    result.keptFile = kept;
    result.done = true;
    result.message = TranslatedBytes(
        // TRANSLATORS: a contact was changed but could not be read back; %s is the file with the contact as it was.
        Translated("The contact was changed, but could not be read back; it is kept as it was in %s."), {kept});
    return result;
  }
  unlink(kept.c_str());
  result.done = true;
  // TRANSLATORS: a contact was changed; %s says where it is now (memory and location).
  result.message =
      TranslatedBytes(Translated("The contact was changed: %s."), {Landed(original.memory, result.location)});
  return result;
}

namespace {
EntryResult AddEvent(ToolAccess& tool, const std::string& bytes, const std::string& folder, bool todo) {
  EntryResult result;
  // A plain name: the tool takes the format from the name.
  const std::string file = folder + (todo ? "/todo.ics" : "/event.ics");
  if (!WriteFile(file, bytes)) {
    result.message = TranslatedBytes(Translated("Nothing was changed: %s could not be written."), {file});
    return result;
  }
  const ToolReply added = AddFile(tool, file, nullptr);
  unlink(file.c_str());
  result.done = added.Ok();
  result.message = result.done ? (todo
                                      // TRANSLATORS: a to-do was added to the phone.
                                      ? Translated("The to-do was added.")
                                      // TRANSLATORS: a calendar entry was added to the phone.
                                      : Translated("The calendar entry was added."))
                                     .utf8_string()
                               // TRANSLATORS: adding a calendar entry or a to-do failed; %s is the tool's reason.
                               : TranslatedBytes(Translated("The entry was not added: %s."), {ToolWords(added)});
  return result;
}

EntryResult DeleteEvent(ToolAccess& tool, int location, bool todo) {
  EntryResult result;
  const ToolReply reply = tool.Run(wxString::Format(todo ? " --deletetodo %d" : " --deletecalendar %d", location));
  result.done = reply.Ok();
  result.location = location;
  result.message =
      result.done
          // TRANSLATORS: a calendar entry or to-do was deleted; %s is its location.
          ? TranslatedBytes(Translated("The entry at location %s was deleted."), {std::to_string(location)})
          // TRANSLATORS: deleting a calendar entry or to-do failed; %s is the tool's reason.
          : TranslatedBytes(Translated("The entry was not deleted: %s."), {ToolWords(reply)});
  return result;
}
}  // namespace

EntryResult AddCalendarEntry(ToolAccess& tool, const phonedata::CalendarEntry& entry,
                             const phonedata::ExportStamp& stamp, const std::string& folder) {
  return AddEvent(tool, phonedata::CalendarAsICalendar({entry}, {0}, stamp), folder, false);
}

EntryResult DeleteCalendarEntry(ToolAccess& tool, int location) { return DeleteEvent(tool, location, false); }

EntryResult AddTodo(ToolAccess& tool, const phonedata::TodoEntry& entry, const phonedata::ExportStamp& stamp,
                    const std::string& folder) {
  return AddEvent(tool, phonedata::TodosAsICalendar({entry}, {0}, stamp), folder, true);
}

EntryResult DeleteTodo(ToolAccess& tool, int location) { return DeleteEvent(tool, location, true); }

}  // namespace quorvel::phone
