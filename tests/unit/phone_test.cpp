// The phone's state, USSD, the call log, changing contacts and the export
// for a smartphone, against the real tool's dummy phone (and the simulator
// for what the dummy phone cannot answer).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/shell_run.h"
#include "common/temp_dir.h"
#include "core/phone/call_log.h"
#include "core/phone/phone_entries.h"
#include "core/phone/phone_state.h"
#include "core/phone/smartphone_export.h"
#include "core/phone/ussd.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/services/engine_runner.h"
#include "support/engine_support.h"

namespace quorvel::phone {
namespace {

using phonedata::Contact;
using phonedata::ContactMemory;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A dummy phone in the test's folder, reached through the engine as the
// program reaches the tool (with a configuration of the test's own);
// seeded through the tool itself.
class DummyPhone : public test::TempDirTest {
 protected:
  // Gives the dummy phone its own folder and a private work folder, and writes a config naming
  // that folder as the device with no connection, so every run touches only the test's directory.
  void SetUp() override {
    TempDirTest::SetUp();
    phone_ = dir_ + "/phone";
    ASSERT_EQ(mkdir(phone_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/work").c_str(), 0700), 0);
    std::ofstream(dir_ + "/config") << "[gammu]\ndevice = " << phone_ << "\nconnection = none\nmodel = dummy\n";
    runner_.SetConfig(wxString::FromUTF8(dir_ + "/config"));
  }

  // Runs the tool as a person would at a shell, in English.
  std::string Gammu(const std::string& args, const std::string& input = "") {
    // The input goes through a file and the shell, and stderr is dropped, so only the tool's
    // printed answer comes back. LANGUAGE is unset and LC_ALL set so that answer is in English and
    // UTF-8.
    std::ofstream(dir_ + "/input") << input;
    return test::RunShell("cd '" + dir_ + "' && env -u LANGUAGE LC_ALL=C.UTF-8 gammu -c config " + args +
                          " < input 2>/dev/null")
        .out;
  }

  void Seed(const std::string& memory, const std::string& vcard) {
    std::ofstream(dir_ + "/seed.vcf") << vcard;
    // -yes answers the tool's questions, so the add never waits for input.
    Gammu("addnew seed.vcf -yes -memory " + memory);
  }

  phonedata::PhoneBackup Backup() {
    const std::string file = dir_ + "/check.backup";
    // The old check file is removed first, so a failed backup cannot be read back as a stale one.
    std::remove(file.c_str());
    Gammu("backup '" + file + "' -yes");
    return phonedata::ReadBackupFile(file);
  }

  std::string phone_;
  // runner_ must be declared before tool_, which is built on it, since members are constructed in
  // declaration order.
  EngineRunner runner_{test::Host()};
  ToolAccess tool_{runner_};
};

// A vCard as the tool reads one; without a name for a number alone.
std::string Card(const std::string& n, const std::string& tel, const std::string& extra = "") {
  // Lines end in CR LF. With an empty name no N line is written, which gives an entry that is a
  // number alone.
  return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + (n.empty() ? std::string() : "N:" + n + "\r\n") + "TEL;CELL:" + tel +
         "\r\n" + extra + "END:VCARD\r\n";
}

TEST_F(DummyPhone, UssdCodeGivesTheToolsReplyAndItsStatus) {
  // The dummy phone answers any code with "Reply for " and the code, and needs no further action.
  const UssdReply reply = SendUssd(tool_, "*100#");
  EXPECT_TRUE(reply.received);
  EXPECT_EQ(reply.status, UssdStatus::kNoActionNeeded);
  EXPECT_EQ(reply.text, "Reply for *100#");
  EXPECT_FALSE(reply.Waiting());
  EXPECT_EQ(UssdStatusWords(reply.status), "no action needed");
  // A code never reaches the shell with anything but its own characters.
  EXPECT_FALSE(ValidUssdCode("*100#; rm -rf x"));
  EXPECT_TRUE(ValidUssdCode("*100#"));
}

TEST_F(DummyPhone, StateShowsBatterySignalAndNetworkFromTheToolsAnswers) {
  const PhoneState state = ReadPhoneState(tool_);
  // The expected values are the dummy phone's fixed answers.
  ASSERT_TRUE(state.batteryPercent);
  EXPECT_EQ(*state.batteryPercent, 100);
  ASSERT_TRUE(state.signalDbm);
  EXPECT_EQ(*state.signalDbm, 42);
  EXPECT_EQ(state.networkPercent.value_or(-1), 42);
  EXPECT_EQ(state.power, Power::kExternal);
  EXPECT_EQ(state.network, "GammuTel");
  EXPECT_EQ(StateLine(state), "Battery 100 % \xC2\xB7 Signal 42 dBm \xC2\xB7 GammuTel");
}

TEST_F(DummyPhone, APhoneThatCannotSayGivesNothing) {
  // The same config file now names a folder that does not exist, so every question fails and the
  // state is empty.
  std::ofstream(dir_ + "/config") << "[gammu]\ndevice = " << dir_ << "/missing\nconnection = none\nmodel = dummy\n";
  const PhoneState state = ReadPhoneState(tool_);
  EXPECT_TRUE(state.Empty());
  EXPECT_EQ(StateLine(state), "");
}

TEST_F(DummyPhone, DialledMissedAndReceivedCallsSeededThroughTheToolAreReadWithTheirTimes) {
  // Each card goes into a call-log memory: the test expects DC as dialled, MC as missed and RC as
  // received, with each card's birthday coming back as the call's time at midnight. The card
  // without a name gives a call with an empty name.
  Seed("DC", Card("Doe;John", "+420600111222", "BDAY:20261201\r\n"));
  Seed("MC", Card("Roe;Ann", "+420600333444", "BDAY:20261202\r\n"));
  Seed("MC", Card("", "+420600555666", "BDAY:20261203\r\n"));
  Seed("RC", Card("Poe;Ed", "+420600777888", "BDAY:20261204\r\n"));
  const CallLog log = ReadCallLog(tool_);
  EXPECT_TRUE(log.unread.empty());
  struct Expected {
    CallKind kind;
    int location;
    const char* number;
    const char* name;
    const char* date;
  };
  const std::vector<Expected> expected = {
      {CallKind::kDialled, 1, "+420600111222", "John Doe", "2026-12-01 00:00"},
      {CallKind::kMissed, 1, "+420600333444", "Ann Roe", "2026-12-02 00:00"},
      {CallKind::kMissed, 2, "+420600555666", "", "2026-12-03 00:00"},
      {CallKind::kReceived, 1, "+420600777888", "Ed Poe", "2026-12-04 00:00"},
  };
  ASSERT_EQ(log.calls.size(), expected.size());
  // Column 0 shows the kind's name and column 1 the displayed date.
  const phonedata::Table table = CallsTable(log.calls);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Call& call = log.calls[i];
    EXPECT_EQ(call.kind, expected[i].kind) << i;
    EXPECT_EQ(call.location, expected[i].location) << i;
    EXPECT_EQ(call.number, expected[i].number) << i;
    EXPECT_EQ(call.name, expected[i].name) << i;
    EXPECT_EQ(call.date.Display(), expected[i].date) << i;
    EXPECT_EQ(table.CellText(i, 1), expected[i].date) << i;
    EXPECT_EQ(table.CellText(i, 0), CallKindName(expected[i].kind)) << i;
  }
  // Newest first by the date column.
  EXPECT_EQ(table.Sorted(table.AllRows(), 1, false).front(), 3u);
}

// The tool's listing as it prints a call with a length: its minutes are the
// total minutes, and an hours field repeats part of them.
TEST(CallLength, StoredAnswersAreReadAsMinutesTimesSixtyPlusSeconds) {
  // Minutes are taken whole and the hours field is ignored: 62 × 60 + 3 = 3723 seconds, shown as
  // 1:02:03, and 125 × 60 + 59 = 7559.
  const std::string answer =
      "Memory RC, Location 1\n"
      "General number       : \"+420222333444\"\n"
      "Name                 : \"Office\"\n"
      "Date and time        : Fri Dec  4 09:07:05 2026\n"
      "Call length          : 01:62:03\n"
      "\n"
      "Memory RC, Location 2\n"
      "Mobile number        : \"+420600\"\n"
      "Call length          : 00:00:45\n"
      "\n"
      "Memory RC, Location 3\n"
      "Mobile number        : \"+420601\"\n"
      "Call length          : 02:125:59\n\n";
  const std::vector<Call> calls = ReadCalls(answer, CallKind::kReceived);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].seconds.value_or(-1), 3723);
  EXPECT_EQ(calls[0].name, "Office");
  EXPECT_EQ(calls[0].date.Display(), "2026-12-04 09:07");
  EXPECT_EQ(calls[1].seconds.value_or(-1), 45);
  EXPECT_EQ(calls[2].seconds.value_or(-1), 125 * 60 + 59);
  const phonedata::Table table = CallsTable(calls);
  // A length under an hour is shown as minutes and seconds, so 45 seconds is 0:45.
  EXPECT_EQ(table.CellText(0, 4), "1:02:03");
  EXPECT_EQ(table.CellText(1, 4), "0:45");
  // By length, longest first: the third, the first, the second.
  EXPECT_EQ(table.Sorted(table.AllRows(), 4, false), (std::vector<std::size_t>{2, 0, 1}));
  // Two fields with 75 as the seconds give no length, and neither does plain text.
  EXPECT_FALSE(ParseCallLength("1:75"));
  EXPECT_FALSE(ParseCallLength("soon"));
}

TEST_F(DummyPhone, EditingAContactsNameKeepsOneContactWithItsNumbersAndTheCount) {
  Seed("ME", Card("Doe;John", "+420600111222", "TEL;WORK:+420222333444\r\n"));
  Seed("ME", Card("Roe;Ann", "+420600333444"));
  const phonedata::PhoneBackup before = Backup();
  ASSERT_EQ(before.contacts.size(), 2u);
  const Contact original = before.contacts[0];
  ASSERT_EQ(original.location, 1);
  // Only the first name changes and the formal name is cleared; location and numbers are those the
  // backup read.
  Contact edited = original;
  edited.formalName.clear();
  edited.firstName = "Jonathan";

  const EntryResult result = EditContact(tool_, original, edited, dir_ + "/work");
  EXPECT_TRUE(result.done) << result.message;
  EXPECT_EQ(result.location, 1);
  EXPECT_EQ(result.message, "The contact was changed: Phone, location 1.");
  // keptFile stays empty when the edit went through.
  EXPECT_TRUE(result.keptFile.empty());

  const phonedata::PhoneBackup after = Backup();
  ASSERT_EQ(after.contacts.size(), 2u);
  // Exactly one contact carries the new first name, still at location 1 with both numbers in their
  // order, and no contact keeps the old name.
  int named = 0;
  for (const Contact& contact : after.contacts) {
    if (contact.DisplayName().find("Jonathan") == std::string::npos) continue;
    ++named;
    EXPECT_EQ(contact.location, 1);
    ASSERT_EQ(contact.numbers.size(), 2u);
    EXPECT_EQ(contact.numbers[0].number, "+420600111222");
    EXPECT_EQ(contact.numbers[1].number, "+420222333444");
  }
  EXPECT_EQ(named, 1);
  for (const Contact& contact : after.contacts) EXPECT_EQ(contact.DisplayName().find("John "), std::string::npos);
  // Nothing of the old entry is left behind once the edit was read back.
  EXPECT_EQ(test::RunShell("ls '" + dir_ + "/work' | grep -c as-it-was").out, "0\n");
}

// The tool on a phone whose folder turns read-only at chosen steps: a small
// file system of the test's own under the phone's contacts.
class TurningReadOnly : public ToolRunner {
 public:
  // Forwards every run to the wrapped runner and changes the contacts folder's mount only after a
  // command has run. The delete itself therefore succeeds, and the command after it meets a
  // read-only folder.
  TurningReadOnly(ToolRunner& runner, std::string folder) : runner_(runner), folder_(std::move(folder)) {}
  RunOutcome Run(const Command& command) override {
    const RunOutcome outcome = runner_.Run(command);
    // A run counts as successful only if it started, was not stopped and exited with 0.
    const bool ok = outcome.ran && !outcome.stopped && outcome.exitStatus == 0;
    if (command.words.StartsWith(" --deletememory") && readOnlyAfterDelete) ReadOnly(true);
    // Only a failed add makes the folder writable again, so a later add can write.
    if (command.words.StartsWith(" --addnew") && !ok && writableAfterFailedAdd) ReadOnly(false);
    return outcome;
  }
  bool Work(const wxString& shown, const std::function<void(const std::atomic<bool>& stop)>& work) override {
    return runner_.Work(shown, work);
  }
  ToolHost& Host() override { return runner_.Host(); }
  bool ReadOnly(bool on) {
    // Remounts the folder with or without read-only and returns true when the remount works, which
    // needs the right to mount.
    return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
  }
  // Both switches start off, so without them the wrapper changes nothing.
  bool readOnlyAfterDelete = false;
  bool writableAfterFailedAdd = false;

 private:
  ToolRunner& runner_;
  std::string folder_;
};

TEST_F(DummyPhone, AContactEditThatCannotBeWrittenLeavesTheEntryAsItWasOrKeepsItInAFile) {
  struct Case {
    const char* what;
    bool readOnlyFromStart, readOnlyAfterDelete, writableAfterFailedAdd;
    bool onPhone;  // the entry as it was is on the phone afterwards
    const char* says;
  };
  // In the first case the folder is read-only from the start, so the delete fails and nothing
  // changes. In the second the add after the delete fails, the folder turns writable, and the old
  // entry is put back. In the third the folder stays read-only, so the entry is kept in a file
  // named in the message.
  const std::vector<Case> cases = {
      {"read-only before the delete", true, false, false, true, "The contact was not changed: "},
      {"read-only for the add, then writable", false, true, true, true, "It is back on the phone as it was"},
      {"read-only for good after the delete", false, true, false, false, "could not be put back on the phone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pbk = phone_ + "/pbk";
    // Each case starts from an empty phone folder with its contacts folder on a fresh 256 KiB
    // tmpfs, so only that folder's mount is switched.
    std::filesystem::remove_all(phone_);
    ASSERT_EQ(mkdir(phone_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(pbk.c_str(), 0755), 0);
    if (mount("tmpfs", pbk.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "this machine does not let the test mount a file system";
    Seed("ME", Card("Doe;John", "+420600111222"));
    const phonedata::PhoneBackup before = Backup();
    ASSERT_EQ(before.contacts.size(), 1u);
    Contact edited = before.contacts[0];
    edited.firstName = "Jonathan";
    TurningReadOnly phone(runner_, pbk);
    phone.readOnlyAfterDelete = c.readOnlyAfterDelete;
    phone.writableAfterFailedAdd = c.writableAfterFailedAdd;
    if (c.readOnlyFromStart) {
      // The first case is made read-only before the edit starts, since the wrapper switches the
      // mount only after commands.
      ASSERT_TRUE(phone.ReadOnly(true));
    }

    // The edit goes through the wrapper instead of runner_, so the mount changes follow its
    // commands.
    ToolAccess tool(phone);
    const EntryResult result = EditContact(tool, before.contacts[0], edited, dir_ + "/work");
    // The folder is made writable again before checking, whatever state the case left it in.
    phone.ReadOnly(false);
    EXPECT_FALSE(result.done);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    const phonedata::PhoneBackup after = Backup();
    if (c.onPhone) {
      ASSERT_EQ(after.contacts.size(), 1u);
      EXPECT_EQ(after.contacts[0].DisplayName(), before.contacts[0].DisplayName());
      EXPECT_EQ(after.contacts[0].numbers.at(0).number, "+420600111222");
      EXPECT_TRUE(result.keptFile.empty());
    } else {
      EXPECT_TRUE(after.contacts.empty());
      // The file named holds the entry, ready to be added again.
      ASSERT_FALSE(result.keptFile.empty());
      EXPECT_NE(result.message.find(result.keptFile), std::string::npos);
      // The kept file must hold the old name and number so that it can be added back.
      const std::string kept = ReadAll(result.keptFile);
      EXPECT_NE(kept.find("+420600111222"), std::string::npos) << kept;
      EXPECT_NE(kept.find("John"), std::string::npos) << kept;
      std::remove(result.keptFile.c_str());
    }
    // MNT_DETACH unmounts even while the tmpfs is busy, so the next case can remove the phone
    // folder.
    umount2(pbk.c_str(), MNT_DETACH);
  }
}

TEST_F(DummyPhone, ContactsCalendarEntriesAndTodosAreAddedAndDeleted) {
  Contact added;
  added.memory = ContactMemory::kPhone;
  // The first name holds a two-byte UTF-8 letter, which is checked to come back unchanged.
  added.firstName = "Zo\xC3\xAB";
  added.lastName = "Test";
  added.numbers.push_back({"NumberMobile", "", "+420600999000"});
  added.emails.push_back("zoe@example.org");
  const EntryResult add = AddContact(tool_, added, dir_ + "/work");
  EXPECT_TRUE(add.done) << add.message;
  // On an empty phone the first free location is 1.
  EXPECT_EQ(add.location, 1);
  phonedata::PhoneBackup data = Backup();
  ASSERT_EQ(data.contacts.size(), 1u);
  EXPECT_NE(data.contacts[0].DisplayName().find("Zo\xC3\xAB"), std::string::npos);
  EXPECT_EQ(data.contacts[0].emails, std::vector<std::string>{"zoe@example.org"});

  phonedata::CalendarEntry event;
  event.kind = "Meeting";
  event.text = "Dentist";
  // Start and end are parsed from the tool's own text form, and the start must come back in that
  // form after the round trip.
  event.start.Parse("20261220T093000Z", true);
  event.end.Parse("20261220T100000Z", true);
  phonedata::TodoEntry todo;
  todo.text = "Buy bread";
  todo.priority = phonedata::Priority::kHigh;
  const phonedata::ExportStamp stamp{"IMEI", 1765000000};
  EXPECT_TRUE(AddCalendarEntry(tool_, event, stamp, dir_ + "/work").done);
  EXPECT_TRUE(AddTodo(tool_, todo, stamp, dir_ + "/work").done);
  data = Backup();
  ASSERT_EQ(data.calendar.size(), 1u);
  EXPECT_EQ(data.calendar[0].text, "Dentist");
  EXPECT_EQ(data.calendar[0].start.ToolText(), "20261220T093000Z");
  ASSERT_EQ(data.todos.size(), 1u);
  EXPECT_EQ(data.todos[0].text, "Buy bread");

  // Deletion uses the locations the backup reported, except for the contact, which is known to be
  // at 1.
  EXPECT_TRUE(DeleteContact(tool_, ContactMemory::kPhone, 1).done);
  EXPECT_TRUE(DeleteCalendarEntry(tool_, data.calendar[0].location).done);
  EXPECT_TRUE(DeleteTodo(tool_, data.todos[0].location).done);
  data = Backup();
  EXPECT_TRUE(data.contacts.empty());
  EXPECT_TRUE(data.calendar.empty());
  EXPECT_TRUE(data.todos.empty());
}

TEST(SimLimits, AreSaidBeforeSaving) {
  Contact contact;
  contact.memory = ContactMemory::kSim;
  contact.name = "Maximilian Fitzgerald";
  contact.numbers = {{"NumberMobile", "", "+420600"}, {"NumberGeneral", "Work", "+420222"}};
  contact.emails = {"m@example.org"};
  // A SIM contact with a long name, two numbers and an email gives three findings.
  EXPECT_EQ(SimLimits(contact).size(), 3u);
  // Twelve letters that take more than twelve bytes give no finding, so the name is measured in
  // characters. One number and no email leave nothing else to report.
  contact.name = "\xC5\xBD\xC3\xA1\xC4\x8Fk\xC3\xBD \xC5\xA0t\xC4\x9Bp\xC3\xA1n";  // 12 letters, more bytes
  contact.numbers.resize(1);
  contact.emails.clear();
  EXPECT_TRUE(SimLimits(contact).empty());
  // In phone memory none of these limits apply, even to a long name.
  contact.memory = ContactMemory::kPhone;
  contact.name = "A name far longer than any SIM keeps";
  EXPECT_TRUE(SimLimits(contact).empty());
}

// The app's reader joins each pair of surrogate references into one
// character; a strict XML parser refuses the halves, so the test does the
// same joining before it parses.
std::string JoinSurrogateReferences(const std::string& xml) {
  // The pattern takes decimal references near the surrogate ranges. The check below keeps only a
  // high half (55296 to 56319) followed by a low half (56320 to 57343).
  static const std::regex pair("&#(5[5-6][0-9]{3});&#(5[6-7][0-9]{3});");
  std::string out;
  auto begin = std::sregex_iterator(xml.begin(), xml.end(), pair);
  std::size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const long high = std::stol((*it)[1]), low = std::stol((*it)[2]);
    // A skipped match leaves last unmoved, so its text is copied unchanged with the next stretch.
    if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) continue;
    out.append(xml, last, it->position() - last);
    // For example, 55357 and 56832 give 65536 + (61 << 10) + 512 = 128512: one reference for the
    // whole character.
    out += "&#" + std::to_string(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00)) + ";";
    last = it->position() + it->length();
  }
  // Copies whatever follows the last joined pair.
  out.append(xml, last, std::string::npos);
  return out;
}

struct Parsed {
  std::string root;
  std::string count;
  std::vector<std::map<std::string, std::string>> items;
};

Parsed ParseXml(const std::string& bytes) {
  Parsed parsed;
  // XML_PARSE_NONET keeps the parser off the network. A failed parse is recorded as a test failure
  // and an empty result is returned.
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "export.xml", nullptr, XML_PARSE_NONET);
  EXPECT_NE(doc, nullptr) << bytes;
  if (!doc) return parsed;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  parsed.root = reinterpret_cast<const char*>(root->name);
  xmlChar* count = xmlGetProp(root, BAD_CAST "count");
  if (count) parsed.count = reinterpret_cast<const char*>(count);
  xmlFree(count);
  // Only element children count as items, so the whitespace text between them is skipped. Each
  // item maps attribute names to values, with an empty string for a value that cannot be read.
  for (xmlNodePtr node = root->children; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::map<std::string, std::string> item;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
      xmlChar* value = xmlNodeListGetString(doc, attr->children, 1);
      item[reinterpret_cast<const char*>(attr->name)] = value ? reinterpret_cast<const char*>(value) : "";
      xmlFree(value);
    }
    parsed.items.push_back(item);
  }
  xmlFreeDoc(doc);
  return parsed;
}

TEST_F(DummyPhone, SmartphoneExportParsesCountsLogicalMessagesAndGivesEveryTextBack) {
  const std::string longText =
      "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xC3\xBAp\xC4\x9Bl "
      "\xC4\x8F\xC3\xA1\x62\x65lsk\xC3\xA9 \xC3\xB3\x64y, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
      "\xE4\xB8\x96\xE7\x95\x8C; a long message in three parts, joined again on the other side, whatever the "
      "phone did with it on the way: every letter comes back as it went. End.";
  const std::string emoji = "Smile \xF0\x9F\x98\x80 and a line\nbelow";
  const std::string special = "<&>\"' all five";
  // -len 400 with -unicode makes the long text take three parts. The three messages are saved as
  // received unread, sent, and received read.
  Gammu("savesms TEXT -sender +420600111222 -unicode -len 400 -unread", longText);
  Gammu("savesms TEXT -sender +420600333444 -unicode -sent", emoji);
  Gammu("savesms TEXT -sender 456 -read", special);
  Gammu("backupsms '" + dir_ + "/sms.backup' -all");
  const std::vector<phonedata::Message> messages = phonedata::ReadSmsBackupFile(dir_ + "/sms.backup");
  ASSERT_EQ(messages.size(), 3u);
  ASSERT_EQ(messages[0].parts, 3) << "the long text must take three parts";
  // Only one call is seeded, a missed call from the second sender's number, so the calls file
  // holds one entry. The contact gives the vCard a number to look for.
  Seed("MC", Card("Roe;Ann", "+420600333444", "BDAY:20261202\r\n"));
  Seed("ME", Card("Doe;John", "+420600111222"));
  const CallLog log = ReadCallLog(tool_);
  const phonedata::PhoneBackup data = Backup();

  const std::string folder = dir_ + "/export";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const SmartphoneFiles files = ExportForSmartphone(folder, messages, log.calls, data, {"IMEI", 1765000000});
  ASSERT_EQ(files.error, "");
  ASSERT_EQ(files.written.size(), 4u);  // messages, calls, contacts, the note
  const std::string smsXml = ReadAll(folder + "/" + files.written[0]);
  const std::string callsXml = ReadAll(folder + "/" + files.written[1]);
  EXPECT_EQ(files.written[0].rfind("sms-", 0), 0u);
  EXPECT_EQ(files.written[1].rfind("calls-", 0), 0u);
  EXPECT_EQ(files.written[2], "contacts.vcf");
  EXPECT_EQ(files.written[3], "README.txt");
  // The emoji as the app writes it: the references of its UTF-16 halves.
  EXPECT_NE(smsXml.find("&#55357;&#56832;"), std::string::npos);
  // The character's raw four UTF-8 bytes must not appear in the file.
  EXPECT_EQ(smsXml.find("\xF0\x9F\x98\x80"), std::string::npos);

  // The references are joined first, because a strict parser rejects the lone halves. The calls
  // file has no such references and is parsed as it is.
  const Parsed sms = ParseXml(JoinSurrogateReferences(smsXml));
  EXPECT_EQ(sms.root, "smses");
  EXPECT_EQ(sms.count, "3");
  ASSERT_EQ(sms.items.size(), 3u);
  const std::vector<std::string> texts = {longText, emoji, special};
  // Type is 2 for the message saved with -sent and 1 for the others; read is 0 only for the one
  // saved with -unread.
  const std::vector<std::string> types = {"1", "2", "1"};
  const std::vector<std::string> read = {"0", "1", "1"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sms.items[i].at("body"), texts[i]) << i;
    EXPECT_EQ(sms.items[i].at("type"), types[i]) << i;
    EXPECT_EQ(sms.items[i].at("read"), read[i]) << i;
    // The app's date is in milliseconds: the message's UTC seconds times 1000.
    EXPECT_EQ(sms.items[i].at("date"), std::to_string(messages[i].date.utcSeconds * 1000)) << i;
    EXPECT_EQ(sms.items[i].at("address"), messages[i].number) << i;
  }
  const Parsed calls = ParseXml(callsXml);
  EXPECT_EQ(calls.root, "calls");
  EXPECT_EQ(calls.count, "1");
  ASSERT_EQ(calls.items.size(), 1u);
  EXPECT_EQ(calls.items[0].at("number"), "+420600333444");
  // The missed call has type 3 and a duration of 0, since the seeded card carries no length.
  EXPECT_EQ(calls.items[0].at("type"), "3");
  EXPECT_EQ(calls.items[0].at("duration"), "0");
  const std::string vcard = ReadAll(folder + "/contacts.vcf");
  EXPECT_NE(vcard.find("VERSION:3.0"), std::string::npos);
  EXPECT_NE(vcard.find("+420600111222"), std::string::npos);
  const std::string note = ReadAll(folder + "/README.txt");
  // The note names each written file, the messages file together with the app it is meant for.
  EXPECT_NE(note.find(files.written[0] + ": the Android app \"SMS Backup & Restore\""), std::string::npos) << note;
  EXPECT_NE(note.find("contacts.vcf: "), std::string::npos) << note;
}

TEST(AppXmlText, EscapesAsTheAppWrites) {
  EXPECT_EQ(AppXmlText("<&>\"'"), "&lt;&amp;&gt;&quot;&apos;");
  EXPECT_EQ(AppXmlText("a\nb"), "a&#10;b");
  // A four-byte character becomes the decimal references of its two UTF-16 halves, while a
  // two-byte character stays as its UTF-8 bytes.
  EXPECT_EQ(AppXmlText("\xF0\x9F\x98\x80"), "&#55357;&#56832;");
  EXPECT_EQ(AppXmlText("\xC5\xBE"), "\xC5\xBE");
  // The literal is split because a hex escape would otherwise swallow the following b. The control
  // byte 0x01 is dropped.
  EXPECT_EQ(AppXmlText(std::string("a\x01"
                                   "b")),
            "ab");
}

// The simulator's phone: a USSD session that waits for an answer, and no
// battery to report. The simulator is first on PATH, with its state and log
// in the case's folder.
class SimulatedPhone : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // PATH and the two simulator variables are saved, an unset one as nullopt, so TearDown can
    // restore or unset each.
    for (const char* name : {"PATH", "PHONESIM_STATE", "PHONESIM_LOG"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // The simulator's folder goes first on PATH so its tool is found before any installed one.
    // With PATH unset, the rest falls back to /usr/bin:/bin.
    setenv("PATH", (std::string(PHONESIM_DIR) + ":" + saved_["PATH"].value_or("/usr/bin:/bin")).c_str(), 1);
    setenv("PHONESIM_STATE", (dir_ + "/state").c_str(), 1);
    setenv("PHONESIM_LOG", (dir_ + "/log").c_str(), 1);
  }
  void TearDown() override {
    // Puts each saved value back and unsets those that were unset before, so later tests see the
    // environment as it was.
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    TempDirTest::TearDown();
  }

  EngineRunner runner_{test::Host()};
  ToolAccess tool_{runner_};

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SimulatedPhone, AUssdSessionWaitsForTheAnswerAndThenEnds) {
  // *123# opens a session whose menu needs an answer.
  UssdReply reply = SendUssd(tool_, "*123#");
  EXPECT_EQ(reply.status, UssdStatus::kActionNeeded);
  EXPECT_TRUE(reply.Waiting());
  EXPECT_EQ(reply.text, "1 Balance, 2 Offers");
  EXPECT_EQ(UssdStatusWords(reply.status), "the network waits for your answer");
  // Answering 1 gives the balance and ends the session.
  reply = SendUssd(tool_, "1");
  EXPECT_EQ(reply.status, UssdStatus::kNoActionNeeded);
  EXPECT_EQ(reply.text, "Your balance is 12.34 EUR.");
  // The session is over: an answer alone is no code.
  reply = SendUssd(tool_, "2");
  EXPECT_EQ(reply.status, UssdStatus::kNotSupported);
  EXPECT_EQ(UssdStatusWords(reply.status), "not supported");
  // A new session answered with 2 is terminated by the simulator.
  SendUssd(tool_, "*123#");
  reply = SendUssd(tool_, "2");
  EXPECT_EQ(reply.status, UssdStatus::kTerminated);
  EXPECT_EQ(UssdStatusWords(reply.status), "terminated");
}

TEST_F(SimulatedPhone, APhoneWithoutBatteryInformationShowsSignalAndNetworkOnly) {
  const PhoneState state = ReadPhoneState(tool_);
  // The simulator gives no battery, so power is unknown and the state line leaves the battery out.
  EXPECT_FALSE(state.batteryPercent);
  EXPECT_EQ(state.power, Power::kUnknown);
  EXPECT_EQ(state.signalDbm.value_or(0), -71);
  EXPECT_EQ(state.network, "Quorvel Mobile");
  EXPECT_EQ(StateLine(state), "Signal -71 dBm \xC2\xB7 Quorvel Mobile");
}

TEST(UssdAnswer, EveryStatusOfTheToolIsSaidInWords) {
  const std::vector<std::pair<const char*, const char*>> table = {
      {"No action needed", "no action needed"},
      {"Action needed", "the network waits for your answer"},
      {"Terminated", "terminated"},
      {"Another client replied", "another client replied"},
      {"Not supported", "not supported"},
      {"Timeout", "timed out"},
      {"Unknown", "unknown"},
  };
  for (const auto& [tool, words] : table) {
    // Each status text maps to its words. The reply's outer quotes are removed while the inner
    // ones stay.
    const UssdReply reply = ReadUssdAnswer(std::string("USSD received\nStatus               : ") + tool +
                                           "\nService reply        : \"Hello \"quoted\"\"\n");
    EXPECT_EQ(UssdStatusWords(reply.status), words) << tool;
    EXPECT_EQ(reply.text, "Hello \"quoted\"") << tool;
  }
  // An answer without a USSD line counts as not received, and the tool's line is kept without its
  // line feed.
  const UssdReply none = ReadUssdAnswer("Function not supported by phone.\n");
  EXPECT_FALSE(none.received);
  EXPECT_EQ(none.toolWords, "Function not supported by phone.");
}

}  // namespace
}  // namespace quorvel::phone
