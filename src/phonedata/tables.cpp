/*
 * Builds the display tables for messages, contacts, calendar entries and to-dos, one row per item.
 * Each column gets a kind, so Table sorts by numeric or moment keys where the data has them and by
 * folded text elsewhere.
 */
#include "phonedata/tables.h"

#include <string>

namespace quorvel::phonedata {

namespace {

// Items joined with "; "; an empty list gives an empty cell.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += "; ";
    out += item;
  }
  return out;
}

}  // namespace

Table MessagesTable(const std::vector<Message>& messages) {
  Table table({{"Date", ColumnKind::kMoment},
               {"Folder", ColumnKind::kText},
               {"State", ColumnKind::kText},
               {"Number", ColumnKind::kText},
               {"Text", ColumnKind::kText},
               {"Parts", ColumnKind::kText}});
  std::size_t bytes = 0;
  // An estimate for Reserve: each message's text and number plus 40 bytes for the short cells. A
  // low guess only costs regrowth.
  for (const Message& m : messages) bytes += m.text.size() + m.number.size() + 40;
  table.Reserve(messages.size(), bytes);
  std::string folder, parts;
  for (const Message& m : messages) {
    // The folder cell is the folder number, followed by the name when one is given, for example "1
    // Inbox".
    folder = std::to_string(m.folder);
    if (!m.folderName.empty()) folder += " " + m.folderName;
    // A negative reference leaves the cell empty; otherwise, for example, parts 2 and totalParts 3
    // give "2 of 3".
    parts = m.reference < 0 ? std::string() : std::to_string(m.parts) + " of " + std::to_string(m.totalParts);
    table.AddRow({Cell::At(m.date), folder, StateName(m.state), m.number, m.text, parts});
  }
  return table;
}

Table ContactsTable(const std::vector<Contact>& contacts) {
  Table table({{"Memory", ColumnKind::kText},
               {"Location", ColumnKind::kNumber},
               {"Name", ColumnKind::kText},
               {"Numbers", ColumnKind::kText},
               {"E-mail", ColumnKind::kText},
               {"Note", ColumnKind::kText}});
  std::vector<std::string> numbers;
  for (const Contact& c : contacts) {
    numbers.clear();
    for (const ContactNumber& n : c.numbers) numbers.push_back(n.Label() + ": " + n.number);
    // Each number reads as its label, a colon and the number, all joined into one cell.
    table.AddRow({c.memory == ContactMemory::kSim ? "SIM" : "Phone", Cell::Number(c.location), c.DisplayName(),
                  Joined(numbers), Joined(c.emails), c.note});
  }
  return table;
}

Table CalendarTable(const std::vector<CalendarEntry>& entries) {
  Table table({{"Type", ColumnKind::kText},
               {"Start", ColumnKind::kMoment},
               {"End", ColumnKind::kMoment},
               {"Text", ColumnKind::kText},
               {"Place", ColumnKind::kText},
               {"Alarm", ColumnKind::kMoment}});
  for (const CalendarEntry& e : entries)
    table.AddRow({e.kind, Cell::At(e.start), Cell::At(e.end), e.text, e.place, Cell::At(e.alarm)});
  return table;
}

Table TodoTable(const std::vector<TodoEntry>& entries) {
  Table table({{"Priority", ColumnKind::kNumber},
               {"Due", ColumnKind::kMoment},
               {"Text", ColumnKind::kText},
               {"Done", ColumnKind::kText}});
  for (const TodoEntry& e : entries) {
    // The cell shows the priority's name but sorts by its numeric value, which suits the column's
    // number kind.
    Cell priority(PriorityName(e.priority));
    priority.key = static_cast<std::int64_t>(e.priority);
    table.AddRow({priority, Cell::At(e.due), e.text, e.completed ? "Yes" : ""});
  }
  return table;
}

}  // namespace quorvel::phonedata
