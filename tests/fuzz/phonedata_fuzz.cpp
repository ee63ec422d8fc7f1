// One fuzz target for the phone-data readers: the first byte picks what the
// rest is taken for (an SMS backup, a backup of phone data, a CSV file, the
// tool's folder listing), and what the window would do with a file it read
// runs on it: the tables, a filter, sorting by every column, CSV and plain
// text. A file the readers refuse must give a FormatError and nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/phonedata/backup.h"
#include "core/phonedata/csv.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/tables.h"

namespace {

using namespace quorvel::phonedata;

void UseTable(const Table& table, std::string_view query) {
  const std::vector<std::size_t> rows = table.Filter(query);
  for (std::size_t c = 0; c < table.Columns().size(); ++c) {
    (void)table.Sorted(rows, c, true);
    (void)table.Sorted(rows, c, false);
  }
  const std::string csv = TableAsCsv(table, rows);
  // What the table wrote, the CSV reader must read back cell for cell.
  const auto records = ReadCsv(csv);
  if (records.size() != rows.size() + 1) __builtin_trap();
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < table.Columns().size(); ++c)
      if (records[r + 1].at(c) != table.CellText(rows[r], c)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A short query from the file's own bytes, so filters meet what the cells hold.
  const std::string_view query = file.substr(file.size() / 2, 3);
  try {
    switch (data[0] % 4) {
      case 0: {
        std::vector<Message> messages = ReadSmsBackup(file);
        NameFolders(messages, {{1, "Inbox"}});
        UseTable(MessagesTable(messages), query);
        (void)MessagesAsText(messages);
        (void)GroupConversations(messages);
        break;
      }
      case 1: {
        const PhoneBackup backup = ReadBackup(file);
        UseTable(ContactsTable(backup.contacts), query);
        UseTable(CalendarTable(backup.calendar), query);
        UseTable(TodoTable(backup.todos), query);
        break;
      }
      case 2: {
        Table table({{"A"}, {"B", ColumnKind::kNumber}, {"C", ColumnKind::kMoment}});
        for (const auto& record : ReadCsv(file)) {
          Moment m;
          m.Parse(record.size() > 2 ? record[2] : "");
          table.AddRow(
              {record.empty() ? "" : record[0], Cell::Number(static_cast<std::int64_t>(record.size())), Cell::At(m)});
        }
        UseTable(table, query);
        break;
      }
      default:
        (void)ParseSmsFolders(file);
        break;
    }
  } catch (const FormatError&) {
    // The one error a damaged file may give.
  }
  return 0;
}
