#pragma once
// The whole of one entry as plain text, for the window's details area and
// for copying: every field the backup gave, one "Name: value" line each,
// in the user's language and the words the tables use.
#include <string>

#include "core/phonedata/backup.h"

namespace quorvel::phonedata {

std::string ContactText(const Contact& contact);
std::string CalendarText(const CalendarEntry& entry);
std::string TodoText(const TodoEntry& entry);

}  // namespace quorvel::phonedata
