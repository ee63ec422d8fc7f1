#pragma once
// Reading the tool's own backup of phone data (`gammu backup FILE -yes`):
// phone and SIM contacts ("[PhonePBK001]", "[SIMPBK001]"), calendar
// ("[Calendar001]") and to-do ("[TODO001]"), in either of its forms: 8-bit
// text, where a text is quoted and also given as hexadecimal UTF-16
// ("TextUnicode = 0048..."), or Unicode, the same lines in UTF-16 (big end
// first after the bytes FE FF) with quoted texts only. Other sections (the
// message centres, WAP bookmarks, ...) are passed over.
#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/phonedata/format_error.h"
#include "core/phonedata/moment.h"

namespace quorvel::phonedata {

enum class ContactMemory { kPhone, kSim };
// "Phone" or "SIM" in the user's language.
std::string MemoryName(ContactMemory memory);

// One number of a contact. `kind` is the tool's entry type ("NumberMobile",
// "NumberGeneral", "NumberFax", ...); `place` is where the tool puts a
// general number ("Work", "Home"), empty when it says none.
struct ContactNumber {
  std::string kind;
  std::string place;
  std::string number;
  // The kind as the tables show it, in the user's language: "Mobile",
  // "Work", "Home", "Fax", "Pager", "Other", "General", ... (a general
  // number at a place takes the place).
  std::string Label() const;
};

struct Contact {
  ContactMemory memory = ContactMemory::kPhone;
  int location = 0;
  // The tool's name fields: FormalName, Name, FirstName, LastName, NickName, Company.
  std::string formalName, name, firstName, lastName, nickName, company;
  std::vector<ContactNumber> numbers;  // in the file's order
  std::vector<std::string> emails;
  std::string note;
  std::string url;
  // Every other text entry by the tool's type ("Postal", "JobTitle", ...).
  std::vector<std::pair<std::string, std::string>> others;

  // The name a person reads: the formal name, else the name, else first
  // and last name, else the nickname or the company.
  std::string DisplayName() const;
};

struct CalendarEntry {
  int location = 0;
  std::string kind;  // the tool's type: "Meeting", "Reminder", "Birthday", "Call", "Memo", ...
  Moment start, end;
  std::string text;
  std::string place;  // the tool's EventLocation
  std::string phone;  // the number of a "Call"
  Moment alarm;       // ToneAlarm, or SilentAlarm with `silentAlarm`
  bool silentAlarm = false;
  bool repeats = false;  // the tool gave a repetition
};

enum class Priority { kNone, kLow, kMedium, kHigh };
// "High", "Medium", "Low" in the user's language; empty for none.
std::string PriorityName(Priority priority);

struct TodoEntry {
  int location = 0;
  Priority priority = Priority::kNone;
  Moment due;
  std::string text;
  bool completed = false;
};

struct PhoneBackup {
  bool unicode = false;        // the Unicode form
  std::string phone, creator;  // from [Backup]: the phone and the program that wrote it
  std::string imei;
  Moment created;
  std::vector<Contact> contacts;  // phone's first, then the SIM's, as the file has them
  std::vector<CalendarEntry> calendar;
  std::vector<TodoEntry> todos;
};

// Reads a backup's bytes in either form. Throws FormatError for a file that
// is no backup of phone data or is damaged: a line that belongs to no
// section, a hexadecimal text that is no UTF-16, a cut-off Unicode form, an
// SMS backup given in its place, ...
// Time and memory grow in proportion to the file. `stop`, when given and
// set, ends the read with ReadStopped.
PhoneBackup ReadBackup(std::string_view bytes, const std::atomic<bool>* stop = nullptr);

// Reads the file at `path` (UTF-8), which must be a regular file of at most
// kBackupFileLimit bytes; FormatError also when it cannot be read or is
// none such (its words say why).
PhoneBackup ReadBackupFile(const std::string& path, const std::atomic<bool>* stop = nullptr);

}  // namespace quorvel::phonedata
