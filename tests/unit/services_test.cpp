// The workflows behind the Phone data window and the Backup page, without a
// display: run through the engine alone against the phone simulator and the
// real tool's dummy phone, seeded by the tool itself. Each case runs on
// both phones, where they behave alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/shell_run.h"
#include "common/temp_dir.h"
#include "core/engine/quote.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/csv.h"
#include "core/phonedata/restore_check.h"
#include "core/phonedata/sms_backup.h"
#include "core/services/backups.h"
#include "core/services/engine_runner.h"
#include "support/engine_support.h"
#include "core/services/phone_data.h"

namespace quorvel::test {
namespace {

using phonedata::Message;
using services::Problem;

// At over 160 characters, this text makes the tool store the message in two linked parts, and the
// tests expect it back as one message.
const std::string kLong =
    "This is a long message that goes over one hundred and sixty characters, so the tool has to split it into two "
    "parts linked by a user data header: reference, part and total. End.";

enum class Phone { kSimulator, kDummy };

// The whole file as raw bytes. A missing file gives "".
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// trunc makes the new bytes replace any earlier content.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A multiset ignores order but still counts duplicates, so two lists are equal only if each text
// appears the same number of times.
std::multiset<std::string> Texts(const std::vector<Message>& messages) {
  std::multiset<std::string> texts;
  for (const Message& m : messages) texts.insert(m.text);
  return texts;
}

// The environment of one phone: the simulator first on PATH with its state
// in the case's folder, or the real tool (the simulator off PATH) reading a
// home of the case's own whose configuration names a fresh dummy phone.
class Services : public TempDirTest, public ::testing::WithParamInterface<Phone> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    char cwd[4096];
    // If the working folder cannot be read, TearDown returns to the root instead.
    oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // The engine and the tool then run in the case's folder, so relative names such as text.in and
    // contacts.backup land there and go when the folder does.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // Every variable the case may change is saved, and one that was unset is saved as nullopt, so
    // TearDown can unset it again.
    for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME", "LANGUAGE", "PHONESIM_STATE", "PHONESIM_LOG",
                             "PHONESIM_SEED", "PHONESIM_ERROR"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // The simulator starts with no seed and no forced error. Without LANGUAGE the tool answers in
    // its default language.
    for (const char* name : {"PHONESIM_SEED", "PHONESIM_ERROR", "LANGUAGE"}) unsetenv(name);
    // Even the simulator case converts the vCard with this binary.
    converter_ = RealGammu();  // found before the simulator goes on PATH
    ASSERT_FALSE(converter_.empty()) << "gammu is not installed";
    // When PATH is unset, a minimal one is used as the base.
    const std::string path = saved_["PATH"].value_or("/usr/bin:/bin");
    if (GetParam() == Phone::kSimulator) {
      // Put first, the simulator's gammu shadows the real one. Its state and log live in the
      // case's folder, so each case starts from an empty phone.
      setenv("PATH", (std::string(PHONESIM_DIR) + ":" + path).c_str(), 1);
      setenv("PHONESIM_STATE", (dir_ + "/sim").c_str(), 1);
      setenv("PHONESIM_LOG", (dir_ + "/sim.log").c_str(), 1);
    } else {
      std::string without, entry;
      std::istringstream entries(path);
      while (std::getline(entries, entry, ':'))
        if (entry != PHONESIM_DIR) without += (without.empty() ? "" : ":") + entry;
      setenv("PATH", without.c_str(), 1);
      // The real tool must still be found once the simulator is gone from PATH.
      ASSERT_EQ(std::system("command -v gammu >/dev/null"), 0) << "gammu is not installed";
      const std::string home = dir_ + "/home";
      ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
      ASSERT_EQ(mkdir((home + "/phone").c_str(), 0755), 0);
      // The dummy phone keeps its data in home/phone, a new empty folder for each case.
      WriteBytes(home + "/.gammurc", "[gammu]\ndevice = " + home + "/phone\nconnection = none\nmodel = dummy\n");
      setenv("HOME", home.c_str(), 1);
      // With HOME and XDG_CONFIG_HOME set, the tool reads this configuration and not the user's.
      setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    }
  }
  void TearDown() override {
    // TearDown goes back to the old folder before the base class removes the case's folder.
    if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd_;
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    TempDirTest::TearDown();
  }

  // The phone's tool itself, in English, in the case's folder.
  std::string Tool(const std::string& args, int* status = nullptr) {
    // LC_ALL=C.UTF-8 without LANGUAGE gives English output in UTF-8. The exit code goes back
    // through `status` only when a pointer is given.
    const ShellResult ran = RunShell("cd '" + dir_ + "' && env -u LANGUAGE LC_ALL=C.UTF-8 gammu " + args);
    if (status) *status = ran.code;
    return ran.out;
  }

  // Messages stored by the tool (the long one in two linked parts) and the
  // contacts of a vCard, put into the tool's own backup format first: both
  // phones add those.
  void Seed() {
    const std::pair<const char*, const char*> messages[] = {{"Meeting moved to 3 pm", "+420123456789"},
                                                            {"Žluťoučký kůň", "+420777000111"},
                                                            {"On my way, \"quoted\", commas", "+420123456789"}};
    int status = -1;
    for (const auto& [text, number] : messages) {
      // The text goes to the tool on standard input, so quotes, commas and UTF-8 never pass
      // through the command line.
      WriteBytes(dir_ + "/text.in", text);
      // -unicode keeps characters such as ž. Two messages share a sender, so they fall into one
      // conversation.
      Tool(std::string("savesms TEXT -sender ") + number + " -read -unicode < text.in", &status);
      ASSERT_EQ(status, 0) << text;
    }
    WriteBytes(dir_ + "/text.in", kLong);
    // -len 400 lets the tool take the whole long text and split it into parts.
    Tool("savesms TEXT -sender +420555 -read -len 400 < text.in", &status);
    ASSERT_EQ(status, 0);
    // With -c /dev/null, the conversion reads no configuration, so it works the same for both
    // phones.
    const ShellResult converted = RunShell("cd '" + dir_ + "' && " + converter_ + " -c /dev/null convertbackup " +
                                           PHONEDATA_DIR + "/seed-me.vcf contacts.backup");
    ASSERT_EQ(converted.code, 0) << converted.out;
    // -yes answers the tool's questions, and /dev/null on input means nothing can wait for an
    // answer.
    Tool("addnew contacts.backup -yes < /dev/null", &status);
    ASSERT_EQ(status, 0);
  }

  // The phone's messages as the tool gives them, for comparing.
  std::vector<Message> ToolMessages() {
    // Removing the old file first means a failed backup cannot pass off an earlier result as the
    // phone's current messages.
    std::remove((dir_ + "/check.smsbackup").c_str());
    Tool("backupsms check.smsbackup -all");
    return phonedata::ReadSmsBackupFile(dir_ + "/check.smsbackup");
  }

  // Stands for the user: yes to every question, no to deleting the
  // messages after a backup.
  static std::optional<std::string> Yes(const ToolQuestion& question) {
    // Any question about deleting gets "no", so a backup leaves the phone's messages where they
    // are.
    if (question.text.find("Delete") != std::string::npos) return std::string("no");
    return std::string("yes");
  }

  std::string oldCwd_, converter_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_P(Services, ReadGivesWhatTheToolStoredWithItsTablesAndNeverDeletes) {
  Seed();
  EngineRunner runner(test::Host());
  services::PhoneDataService service(runner);
  services::PhoneRead read;
  // A false result means the read found no problem.
  ASSERT_FALSE(service.ReadPhone(read));
  const std::vector<Message> stored = ToolMessages();
  EXPECT_EQ(Texts(read.messages), Texts(stored));
  // Compared as a multiset, this counts the long message once, proving that its two parts were
  // joined.
  EXPECT_EQ(Texts(read.messages).count(kLong), 1u) << "the two parts are one message";
  for (const Message& m : read.messages) EXPECT_FALSE(m.folderName.empty()) << "the folders were read";
  // The simulator's phone holds contacts of its own besides.
  std::multiset<std::string> names;
  for (const auto& c : read.data.contacts) names.insert(c.DisplayName());
  for (const char* seeded : {"Jan Novák", "Мария Иванова", "Pizza Napoli"})
    EXPECT_EQ(names.count(seeded), 1u) << seeded;
  // The tables come with the read, as the window takes them over.
  ASSERT_TRUE(read.messagesTable && read.contactsTable && read.calendarTable && read.todoTable);
  EXPECT_EQ(read.messagesTable->RowCount(), read.messages.size());
  EXPECT_EQ(read.contactsTable->RowCount(), read.data.contacts.size());
  EXPECT_EQ(read.conversations.size(), phonedata::GroupConversations(read.messages).size());
  EXPECT_FALSE(read.conversations.empty());
  // Into the private folder, kept as the last read; every message stays.
  for (const char* kept : {"messages", "phone.backup"}) EXPECT_EQ(access(service.Temp(kept).c_str(), F_OK), 0) << kept;
  EXPECT_EQ(service.Temp("messages").rfind("/tmp/quorvel-data-", 0), 0u) << service.Temp("messages");
  // Each message backup the engine ran takes every folder and sends its output to a file. No
  // command line carries " -yes -all", and the phone's message count afterwards shows that nothing
  // was deleted.
  for (const std::string& line : runner.Lines()) {
    if (line.find("--backupsms") != std::string::npos) {
      EXPECT_NE(line.find(" -all > "), std::string::npos) << line;
    }
    EXPECT_EQ(line.find(" -yes -all"), std::string::npos) << line;
  }
  EXPECT_EQ(ToolMessages().size(), stored.size());
}

TEST_P(Services, ExportWritesEveryEntryAndNeverThroughALink) {
  Seed();
  EngineRunner runner(test::Host());
  services::PhoneDataService service(runner);
  services::PhoneRead read;
  ASSERT_FALSE(service.ReadPhone(read));
  const auto rows = read.messagesTable->AllRows();
  const std::string csv = services::ExportBytes(services::DataKind::kMessages, "csv", rows, *read.messagesTable,
                                                read.messages, read.data, 0);
  // A false result means Export wrote the file.
  ASSERT_FALSE(services::PhoneDataService::Export(dir_ + "/all.csv", csv));
  const auto records = phonedata::ReadCsv(ReadBytes(dir_ + "/all.csv"));
  // One row per message, plus the header row.
  ASSERT_EQ(records.size(), read.messages.size() + 1);
  std::multiset<std::string> texts;
  // Column 4 holds each message's text.
  for (std::size_t r = 1; r < records.size(); ++r) texts.insert(records[r][4]);
  EXPECT_EQ(texts, Texts(read.messages));

  const std::string cards = services::ExportBytes(services::DataKind::kContacts, "vcf", read.contactsTable->AllRows(),
                                                  *read.contactsTable, read.messages, read.data, 0);
  // The vCard ends its lines with CR LF, and the seeded number is there.
  EXPECT_NE(cards.find(":+420777000111\r\n"), std::string::npos) << cards;
  // A link is refused, and what it points to stays as it was.
  WriteBytes(dir_ + "/elsewhere", "mine\n");
  ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), (dir_ + "/link.vcf").c_str()), 0);
  // The export is refused because the name is a link, and the link's target keeps its bytes.
  const Problem refused = services::PhoneDataService::Export(dir_ + "/link.vcf", cards);
  EXPECT_EQ(refused.kind, Problem::Kind::kCannotWrite);
  EXPECT_NE(refused.detail.find("link.vcf is a symbolic link"), std::string::npos) << refused.detail;
  EXPECT_EQ(ReadBytes(dir_ + "/elsewhere"), "mine\n");
}

TEST_P(Services, DeleteFindsEveryPartsPlaceAndDeletesExactlyThose) {
  Seed();
  EngineRunner runner(test::Host());
  services::PhoneDataService service(runner);
  services::PhoneRead read;
  ASSERT_FALSE(service.ReadPhone(read));
  std::vector<std::size_t> chosen;
  std::multiset<std::string> kept;
  for (std::size_t i = 0; i < read.messages.size(); ++i)
    if (read.messages[i].text == kLong || read.messages[i].text == "Žluťoučký kůň")
      chosen.push_back(i);
    else
      kept.insert(read.messages[i].text);
  // Only the long message and the Czech one are chosen.
  ASSERT_EQ(chosen.size(), 2u);
  phonedata::Placement placement;
  ASSERT_FALSE(service.Place(read.messages, chosen, read.folders, placement));
  EXPECT_TRUE(placement.unplaced.empty());
  std::string refused;
  // The long message has two parts, so there may be more places than chosen messages. Delete's
  // count is checked against every place.
  EXPECT_EQ(service.Delete(placement.places, refused), placement.places.size());
  EXPECT_TRUE(refused.empty()) << refused;
  // What remains is exactly the texts not chosen.
  EXPECT_EQ(Texts(ToolMessages()), kept);

  // The phone changed since the read: what is gone is named, nothing goes.
  phonedata::Placement stale;
  // Placed again after the delete, every chosen message is unplaced and none has a place, so
  // nothing more can be deleted.
  ASSERT_FALSE(service.Place(read.messages, chosen, read.folders, stale));
  EXPECT_EQ(stale.unplaced, chosen);
  EXPECT_TRUE(stale.places.empty());
}

TEST_P(Services, BackUpEverythingThenRestoreTheMessagesTheOneGoneSkippingTheRest) {
  Seed();
  // Every question goes to Yes, so the backups go through and no message is deleted by them.
  EngineRunner runner(test::Host(), &Services::Yes);
  services::PhoneDataService service(runner);
  services::PhoneRead read;
  const std::string sms = dir_ + "/full.smsbackup", data = dir_ + "/full.backup";
  // Both files are written: the messages into `sms`, and the phone's other data into `data`.
  ASSERT_FALSE(service.BackUpEverything(read, sms, data));
  EXPECT_EQ(Texts(phonedata::ReadSmsBackupFile(sms)), Texts(read.messages));
  EXPECT_EQ(phonedata::ReadBackupFile(data).contacts.size(), read.data.contacts.size());
  const std::multiset<std::string> before = Texts(read.messages);

  // One message goes; the backup is restored without doubling the others.
  const auto gone = std::find_if(read.messages.begin(), read.messages.end(),
                                 [](const Message& m) { return m.text == "Meeting moved to 3 pm"; });
  ASSERT_NE(gone, read.messages.end());
  phonedata::Placement placement;
  ASSERT_FALSE(
      service.Place(read.messages, {static_cast<std::size_t>(gone - read.messages.begin())}, read.folders, placement));
  std::string refused;
  ASSERT_EQ(service.Delete(placement.places, refused), 1u);

  services::RestoreFile file;
  // A file that holds only messages carries no other data.
  ASSERT_FALSE(service.ReadRestoreFile(sms, "", file));
  EXPECT_FALSE(file.data);
  ASSERT_EQ(file.messages.size(), read.messages.size());
  services::PhoneRead now;
  // The phone is read again after the delete, so HeldAlready can mark each backed-up message the
  // phone still holds.
  ASSERT_FALSE(service.ReadMessages(now, service.Temp("reading-messages")));
  const std::vector<bool> there = phonedata::HeldAlready(file.messages, now.messages);
  std::vector<bool> keep(there.size());
  for (std::size_t i = 0; i < there.size(); ++i) keep[i] = !there[i];
  // Only the message that was deleted is missing, so only it is kept for restoring.
  ASSERT_EQ(std::count(keep.begin(), keep.end(), true), 1);
  std::string copy;
  // The copy holds only the kept message, so restoring it cannot double the others.
  ASSERT_FALSE(service.WriteRestoreCopy(file, &keep, copy));
  // The copy's path is quoted, so a blank or quote in the case's folder stays in one argument.
  const services::RestoreRun run = services::RunRestore(runner, " --restoresms ", QuotePath(wxString::FromUTF8(copy)));
  ASSERT_TRUE(run.outcome);
  EXPECT_FALSE(run.failed) << run.lastWords;
  // The tool asked its questions during the restore, and the runner's answerer answered them.
  EXPECT_FALSE(run.asked.empty()) << "the tool's questions went to the user";
  // The phone again holds each text exactly as often as before the delete.
  EXPECT_EQ(Texts(ToolMessages()), before);
}

// The Backup page's backup into the user's own file: a backup that holds
// messages replaces the old file; one where every folder was refused puts
// the old file back and says it was the user's choice.
TEST_P(Services, ABackupReplacesTheOldFileOnlyWhenItHoldsSomething) {
  Seed();
  const std::string path = dir_ + "/smsback.txt";
  WriteBytes(path, "old backup\n");
  {
    // "NONE" answers every folder question and "no" answers any delete question, so no folder gets
    // backed up.
    EngineRunner none(test::Host(), [](const ToolQuestion& question) -> std::optional<std::string> {
      return std::string(question.text.find("Delete") != std::string::npos ? "no" : "NONE");
    });
    const services::BackupResult result = services::BackUpInto(none, " --backupsms ", wxString::FromUTF8(path),
                                                               wxString::FromUTF8(dir_), true, &SmsBackupContents);
    EXPECT_TRUE(result.outcome);
    EXPECT_TRUE(result.noFolderChosen);
    EXPECT_TRUE(result.kept.empty()) << result.kept;
    // With no folder chosen, the old file is back, byte for byte.
    EXPECT_EQ(ReadBytes(path), "old backup\n");
    EXPECT_EQ(none.Lines().back(), "gammu nothing --backupsms smsback.txt > gammu.tmp");
  }
  // The phone's message count before the real backup gives the expected "N messages".
  const std::size_t count = ToolMessages().size();
  EngineRunner runner(test::Host(), &Services::Yes);
  const services::BackupResult result = services::BackUpInto(runner, " --backupsms ", wxString::FromUTF8(path),
                                                             wxString::FromUTF8(dir_), true, &SmsBackupContents);
  ASSERT_TRUE(result.written);
  EXPECT_TRUE(result.contents.readable);
  EXPECT_FALSE(result.contents.empty);
  EXPECT_EQ(result.contents.words, wxString::Format("%zu messages", count));
  EXPECT_FALSE(result.noFolderChosen);
  EXPECT_EQ(Texts(phonedata::ReadSmsBackupFile(path)), Texts(ToolMessages()));
  // No leftover file with ".quorvel-" in its name stays beside the replaced backup.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".quorvel-"), std::string::npos) << entry.path();
}

// Each test runs once per phone. The names Simulator and DummyPhone end each test's name.
INSTANTIATE_TEST_SUITE_P(Phones, Services, ::testing::Values(Phone::kSimulator, Phone::kDummy),
                         [](const ::testing::TestParamInfo<Phone>& info) {
                           return info.param == Phone::kSimulator ? "Simulator" : "DummyPhone";
                         });

}  // namespace
}  // namespace quorvel::test
