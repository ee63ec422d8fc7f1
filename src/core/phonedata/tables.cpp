#include "core/phonedata/tables.h"

#include <cstdlib>
#include <string>

#include "core/phonedata/text.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += "; ";
    out += item;
  }
  return out;
}

// A text from the phone as a cell: a control character (a NUL byte from a
// file) shows as its visible picture, "␀", rather than cutting the cell
// short in the list or reaching an export raw.
Cell Shown(const std::string& text) {
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) {
      Cell cell("");
      cell.storage = VisibleControls(text);
      cell.owned = true;
      return cell;
    }
  }
  return Cell(text);
}

// The texts of every table sort in one order: the user's language's.
Collation UserCollation() { return Collation(SortLocale()); }

}  // namespace

std::string SortLocale() {
  // The language the program speaks, when a catalog of it is loaded.
  if (wxTranslations* translations = wxTranslations::Get(); translations && translations->IsLoaded("quorvel")) {
    const wxString language = translations->GetBestTranslation("quorvel", wxLANGUAGE_ENGLISH_US);
    if (!language.empty()) return language.utf8_string();
  }
  // Else the order the desktop asks for, as the C library would take it.
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return {};
}

Table MessagesTable(const std::vector<Message>& messages) {
  Table table(
      {// TRANSLATORS: a column of the messages table: when a message was sent or received.
       {TranslatedBytes("Date"), ColumnKind::kMoment},
       // TRANSLATORS: a column of the messages table: the phone's folder a message is in ("1 Inbox").
       {TranslatedBytes("Folder"), ColumnKind::kText},
       // TRANSLATORS: a column of the messages table: read, unread, sent or unsent.
       {TranslatedBytes("State"), ColumnKind::kText},
       // TRANSLATORS: a column of the messages table: the other side's phone number.
       {TranslatedBytes("Number"), ColumnKind::kText},
       // TRANSLATORS: a column of the messages table: the message's text itself.
       {TranslatedBytes("Text"), ColumnKind::kText, true},
       // TRANSLATORS: a column of the messages table: how many parts of a long message the phone holds.
       {TranslatedBytes("Parts"), ColumnKind::kText}},
      UserCollation());
  std::size_t bytes = 0;
  for (const Message& m : messages) bytes += m.text.size() + m.number.size() + 40;
  table.Reserve(messages.size(), bytes);
  // Each state's word once, not once a message.
  std::string states[5];
  for (MessageState state :
       {MessageState::kUnknown, MessageState::kRead, MessageState::kUnread, MessageState::kSent, MessageState::kUnsent})
    states[static_cast<int>(state)] = StateName(state);
  // TRANSLATORS: the parts of a long message the phone holds, of how many it has, e.g. "1 of 2".
  const wxString partsOf = Translated("%s of %s");
  std::string folder, parts;
  for (const Message& m : messages) {
    folder = std::to_string(m.folder);
    if (!m.folderName.empty()) folder += " " + m.folderName;
    parts = m.reference < 0 ? std::string()
                            : TranslatedBytes(partsOf, {std::to_string(m.parts), std::to_string(m.totalParts)});
    table.AddRow({Cell::At(m.date), folder, states[static_cast<int>(m.state)], Shown(m.number), Shown(m.text), parts});
  }
  return table;
}

Table ContactsTable(const std::vector<Contact>& contacts) {
  Table table(
      {// TRANSLATORS: a column of the contacts table: where a contact is stored, "Phone" or "SIM".
       {TranslatedBytes("Memory"), ColumnKind::kText},
       // TRANSLATORS: a column of the contacts table: the number of a contact's place in the memory.
       {TranslatedBytes("Location"), ColumnKind::kNumber},
       {TranslatedBytes("Name"), ColumnKind::kText},
       // TRANSLATORS: a column of the contacts table: a contact's phone numbers, each with its kind.
       {TranslatedBytes("Numbers"), ColumnKind::kText, true},
       {TranslatedBytes("E-mail"), ColumnKind::kText},
       // TRANSLATORS: a column of the contacts table: the note stored with a contact.
       {TranslatedBytes("Note"), ColumnKind::kText}},
      UserCollation());
  // Each memory's word once, not once a contact.
  const std::string phone = MemoryName(ContactMemory::kPhone), sim = MemoryName(ContactMemory::kSim);
  // TRANSLATORS: a label and its value, e.g. "Mobile: +420 777 000 111" or "First name: Jan".
  const wxString labelled = Translated("%s: %s");
  std::vector<std::string> numbers;
  for (const Contact& c : contacts) {
    numbers.clear();
    for (const ContactNumber& n : c.numbers) numbers.push_back(TranslatedBytes(labelled, {n.Label(), n.number}));
    table.AddRow({c.memory == ContactMemory::kSim ? sim : phone, Cell::Number(c.location), Shown(c.DisplayName()),
                  Shown(Joined(numbers)), Shown(Joined(c.emails)), Shown(c.note)});
  }
  return table;
}

Table CalendarTable(const std::vector<CalendarEntry>& entries) {
  Table table(
      {// TRANSLATORS: a column of the calendar table: the kind of entry (the tool's word: Meeting, Call, ...).
       {TranslatedBytes("Type"), ColumnKind::kText},
       // TRANSLATORS: a column of the calendar table: when an entry starts.
       {TranslatedBytes("Start"), ColumnKind::kMoment},
       // TRANSLATORS: a column of the calendar table: when an entry ends.
       {TranslatedBytes("End"), ColumnKind::kMoment},
       // TRANSLATORS: a column of the calendar and to-do tables: the entry's text itself.
       {TranslatedBytes("Text"), ColumnKind::kText, true},
       // TRANSLATORS: a column of the calendar table: where an event takes place.
       {TranslatedBytes("Place"), ColumnKind::kText},
       // TRANSLATORS: a column of the calendar table: when the phone reminds of an entry.
       {TranslatedBytes("Alarm"), ColumnKind::kMoment}},
      UserCollation());
  for (const CalendarEntry& e : entries)
    table.AddRow({Shown(e.kind), Cell::At(e.start), Cell::At(e.end), Shown(e.text), Shown(e.place), Cell::At(e.alarm)});
  return table;
}

Table TodoTable(const std::vector<TodoEntry>& entries) {
  Table table(
      {// TRANSLATORS: a column of the to-do table: high, medium or low.
       {TranslatedBytes("Priority"), ColumnKind::kNumber},
       // TRANSLATORS: a column of the to-do table: when a to-do entry is due.
       {TranslatedBytes("Due"), ColumnKind::kMoment},
       {TranslatedBytes("Text"), ColumnKind::kText, true},
       // TRANSLATORS: a column of the to-do table: whether a to-do entry is done ("Yes" or empty).
       {TranslatedBytes("Done"), ColumnKind::kText}},
      UserCollation());
  std::string priorities[4];
  for (Priority p : {Priority::kNone, Priority::kLow, Priority::kMedium, Priority::kHigh})
    priorities[static_cast<int>(p)] = PriorityName(p);
  // TRANSLATORS: in the to-do table's Done column: the entry is done.
  const std::string done = TranslatedBytes("Yes");
  for (const TodoEntry& e : entries) {
    Cell priority(priorities[static_cast<int>(e.priority)]);
    priority.key = static_cast<std::int64_t>(e.priority);
    table.AddRow({priority, Cell::At(e.due), Shown(e.text), e.completed ? done : ""});
  }
  return table;
}

}  // namespace quorvel::phonedata
