#pragma once
// Moving a phone's messages, calls, contacts and calendar to a smartphone:
// the messages and calls in the XML that the Android app "SMS Backup &
// Restore" imports, the contacts as vCard 3.0, the calendar and to-dos as
// iCalendar, and a short note saying which app takes which file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/phone/call_log.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/interchange.h"
#include "core/phonedata/sms_backup.h"

namespace quorvel::phone {

// `text` escaped for an XML attribute as that app writes one: the five
// special characters as entities, line ends as character references, and
// each character beyond the Basic Multilingual Plane as the references of
// its two UTF-16 halves ("😀" as "&#55357;&#56832;"), which is how the app
// itself writes them and reads them back. Control characters XML cannot
// carry are left out.
std::string AppXmlText(const std::string& utf8);

// `<smses count="N">`: one `<sms>` a message (parts the phone linked are
// one message), dates in milliseconds since 1970, type 1 received, 2 sent,
// 3 a draft.
std::string MessagesAsAppXml(const std::vector<phonedata::Message>& messages);

// `<calls count="N">`: one `<call>` a call, type 1 incoming, 2 outgoing,
// 3 missed, its length in seconds; the phone's clock read as local time.
std::string CallsAsAppXml(const std::vector<Call>& calls);

struct SmartphoneFiles {
  std::vector<std::string> written;  // the files' names in the folder, in order
  std::string error;                 // why the folder could not be written; empty on success
};

// Writes the files into `folder` (which exists): "sms-STAMP.xml",
// "calls-STAMP.xml", "contacts.vcf", "calendar.ics", "todo.ics" (each only
// when there is something for it) and "README.txt". STAMP is the export's
// moment as the app names its own files (YYYYMMDDHHMMSS, local time).
SmartphoneFiles ExportForSmartphone(const std::string& folder, const std::vector<phonedata::Message>& messages,
                                    const std::vector<Call>& calls, const phonedata::PhoneBackup& data,
                                    const phonedata::ExportStamp& stamp);

}  // namespace quorvel::phone
