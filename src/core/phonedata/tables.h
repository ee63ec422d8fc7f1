#pragma once
// The tables the phone-data window shows, one per kind of data, built from
// what the readers give. Row i of a table is item i of the list it was
// built from, so a selected row leads back to its message or entry. Titles
// and words are in the user's language, as they are when the table is
// built; the texts the phone gave stay as they are.
#include <string>
#include <vector>

#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/table.h"

namespace quorvel::phonedata {

// The locale whose order the tables' texts sort in: the language the
// program speaks when its catalog is loaded, else the desktop's (LC_ALL,
// LC_COLLATE, LANG); empty for none.
std::string SortLocale();

// Date, Folder, State, Number, Text, Parts ("2 of 2" for a linked message,
// empty for a single one).
Table MessagesTable(const std::vector<Message>& messages);

// Memory ("Phone" or "SIM"), Location, Name, Numbers ("Mobile: +420...;
// Work: ..."), E-mail, Note.
Table ContactsTable(const std::vector<Contact>& contacts);

// Type, Start, End, Text, Place, Alarm.
Table CalendarTable(const std::vector<CalendarEntry>& entries);

// Priority (sorting High above Low), Due, Text, Done ("Yes" or empty).
Table TodoTable(const std::vector<TodoEntry>& entries);

}  // namespace quorvel::phonedata
