// The daemon's desktop without a display: the real gammu-smsd on the real
// tool's dummy phone, over an SQLite file and over a PostgreSQL server that
// each test starts in its own temporary folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "common/pg_server.h"
#include "common/shell_run.h"
#include "common/smsd_seed.h"
#include "core/engine/engine.h"
#include "core/sms/sms_count.h"
#include "core/smsd/daemon.h"
#include "core/smsd/daemon_config.h"
#include "core/smsd/database.h"
#include "core/smsd/messages.h"
#include "support/engine_support.h"

using namespace quorvel;
using namespace quorvel::smsd;

namespace {

// Runs a shell line and answers no to any question from the tool; it returns empty on exit status
// 0, otherwise "exit N: " followed by the line, so a test can compare the whole outcome.
std::string Shell(const std::string& line, const std::string& input = {}) {
  const ShellEnd end = RunToEnd(
      test::Host(), line, input, [](const ToolQuestion&) { return std::nullopt; }, true);
  return end.exitStatus == 0 ? std::string() : "exit " + std::to_string(end.exitStatus) + ": " + line;
}

// Reads the file in binary, so bytes come back unchanged; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes through a temporary stream, which is closed before the next statement runs.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

using test::PgServer;

// Each test runs twice, once per database kind, in a fresh temporary folder that holds the dummy
// phone, the daemon's files and, for PostgreSQL, a server of its own.
class SmsdTest : public ::testing::TestWithParam<Database::Kind> {
 protected:
  // mkdtemp fills in the XXXXXX in place, so pattern holds the folder's name once the call
  // succeeds.
  void SetUp() override {
    char pattern[] = "/tmp/quorvel-smsd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    phone_ = dir_ + "/phone";
    mkdir(phone_.c_str(), 0700);
    files_ = DaemonFilesIn(dir_ + "/data");
    // A dummy phone with no connection, kept in the phone folder; Seed also writes received
    // messages through this config.
    WriteFile(dir_ + "/gammu.cfg", "[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n");
    setup_.kind = GetParam();
    setup_.logFile = files_.log;
    // The test's pace: the daemon looks at the phone and the queue every second.
    setup_.extraLines = test::QuickDaemonLines();
    if (GetParam() == Database::Kind::kSqlite) {
      setup_.sqlitePath = files_.database;
      // CreateSqliteDatabase returns an empty string on success, otherwise the reason it failed.
      ASSERT_EQ(CreateSqliteDatabase(files_.database, SchemaPath(Database::Kind::kSqlite)), "");
      std::string error;
      db_ = OpenSqlite(files_.database, &error);
      ASSERT_TRUE(db_) << error;
    } else {
      // The server lives in dir_, so each test gets its own data directory and socket.
      server_ = std::make_unique<PgServer>(dir_);
      ASSERT_TRUE(server_->started()) << ReadFile(dir_ + "/pg/initdb.log") << server_->Log();
      PgOpen admin = OpenPostgres(server_->Settings("postgres"), server_->password());
      ASSERT_TRUE(admin.database) << admin.error;
      // The daemon's database is created through the admin connection to the postgres database;
      // the smsd connections below find their password in the pgpass file.
      ASSERT_TRUE(admin.database->Exec("CREATE DATABASE smsd")) << admin.database->Error();
      // The server's libpq finds the password where a user keeps it.
      const PgSettings pg = server_->Settings();
      // The fields are host:port:database:user:password, matched for the smsd user on the smsd
      // database only.
      WriteFile(dir_ + "/pgpass", pg.host + ":" + pg.port + ":smsd:smsd:" + server_->password() + "\n");
      // libpq ignores a password file that group or others can read, hence mode 0600.
      chmod((dir_ + "/pgpass").c_str(), 0600);
      setenv("PGPASSFILE", (dir_ + "/pgpass").c_str(), 1);
      PgOpen open = OpenPostgres(pg);
      ASSERT_TRUE(open.database) << open.error;
      db_ = std::move(open.database);
      std::string error;
      std::string schema = ReadSchema(SchemaPath(Database::Kind::kPostgres), &error);
      ASSERT_FALSE(schema.empty()) << error;
      // Written for servers older than the language built in today.
      schema = std::regex_replace(schema, std::regex("CREATE LANGUAGE plpgsql;"), "");
      ASSERT_TRUE(db_->ExecScript(schema)) << db_->Error();
      setup_.pg = pg;
    }
    // The daemon's config is written only after the database and its schema exist, so the daemon
    // finds its tables when it starts.
    ASSERT_EQ(WritePrivateFile(files_.config, DaemonConfigText({phone_, "none", "dummy"}, setup_)), "");
    // The store reads through *db_ and keeps its read marks in files_.marks; it must not outlive
    // db_.
    store_ = std::make_unique<MessageStore>(*db_, files_.marks, "test");
  }

  // Resets in dependency order: the daemon, then the store that uses db_, then db_, then the
  // server it is connected to.
  void TearDown() override {
    daemon_.reset();
    store_.reset();
    db_.reset();
    server_.reset();
    unsetenv("PGPASSFILE");
    // On failure the folder is kept, with the daemon's log and database, so it can be looked at.
    if (!dir_.empty() && !HasFailure()) Shell("rm -rf '" + dir_ + "'");
  }

  // A message the phone received, seeded as the tool's own savesms writes
  // it and turned into a received one (the daemon takes nothing else).
  void Seed(const std::string& number, const std::string& text, const std::string& options = {}) {
    ASSERT_EQ(test::SeedReceived(dir_ + "/gammu.cfg", phone_, number, text, options), "");
  }

  void StartDaemon() {
    daemon_ = std::make_unique<Daemon>(test::Host(), files_);
    ASSERT_EQ(daemon_->Start(), "");
    // Up to 15 seconds; on a timeout the daemon's note on how it ended and the log's last lines
    // are shown.
    ASSERT_TRUE(daemon_->WaitStarted(15000)) << daemon_->EndNote() << "\n" << Tail();
  }

  std::string Tail() {
    std::string text;
    for (const std::string& line : LogTail(files_)) text += line + "\n";
    return text;
  }

  // Reads until `done` holds, up to `seconds`.
  bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
    // Each pass polls the daemon, reloads the store and checks done, then sleeps 200 ms, so the
    // default 30 seconds is about 150 passes.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until;) {
      if (daemon_) daemon_->Poll();
      // A failed reload is recorded as a failure, but waiting goes on.
      EXPECT_TRUE(store_->Load()) << store_->Error();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  // The daemon's own tables as the database describes them.
  std::string DaemonSchema() {
    // Lists the tables, indexes and triggers on the daemon's tables for SQLite, and their columns
    // for PostgreSQL; each row is joined with "|", one row per line, so two calls can be compared
    // as text.
    Rows rows;
    if (GetParam() == Database::Kind::kSqlite) {
      EXPECT_TRUE(
          db_->Exec("SELECT type, name, sql FROM sqlite_master WHERE tbl_name IN ('gammu', 'inbox', "
                    "'outbox', 'outbox_multipart', 'sentitems', 'phones') ORDER BY name",
                    {}, &rows));
    } else {
      EXPECT_TRUE(
          db_->Exec("SELECT table_name, column_name, data_type, column_default, is_nullable FROM "
                    "information_schema.columns WHERE table_schema = 'public' AND table_name IN ('gammu', 'inbox', "
                    "'outbox', 'outbox_multipart', 'sentitems', 'phones') ORDER BY table_name, "
                    "ordinal_position",
                    {}, &rows));
    }
    std::string text;
    for (const Row& row : rows) {
      for (const std::string& value : row) text += value + "|";
      text += "\n";
    }
    return text;
  }

  std::string dir_, phone_;
  DaemonFiles files_;
  DaemonSetup setup_;
  std::unique_ptr<PgServer> server_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<MessageStore> store_;
  std::unique_ptr<Daemon> daemon_;
};

// Gives the first conversation with that number, or nullptr when there is none.
const Conversation* Find(const std::vector<Conversation>& list, const std::string& number) {
  for (const Conversation& c : list)
    if (c.number == number) return &c;
  return nullptr;
}

TEST_P(SmsdTest, ReceivedMessagesBecomeWholeConversationsAndStoppedDaemonIsOffline) {
  const std::string longText = Repeat("Žluťoučký kůň ", 8);  // 112 characters: two Unicode parts
  Seed("+420111", "hello there");
  Seed("+420222", longText, " -unicode -len 112");
  // The schema is taken before the daemon runs and compared at the end, to show that the daemon's
  // use left its tables unchanged.
  const std::string schema = DaemonSchema();
  StartDaemon();
  // Both senders are listed, but the long message's second part may still be missing at this
  // point.
  ASSERT_TRUE(WaitFor([&] { return store_->Conversations().size() == 2; })) << Tail();
  // The two parts may still be arriving as separate rows: wait for the whole.
  ASSERT_TRUE(WaitFor([&] {
    const auto list = store_->MessagesOf("+420222");
    return list.size() == 1 && list[0]->text == longText;
  })) << Tail();
  const auto first = store_->MessagesOf("+420111");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->text, "hello there");
  EXPECT_EQ(first[0]->state, MessageState::kReceived);
  EXPECT_EQ(store_->MessagesOf("+420222")[0]->parts, 2u);
  EXPECT_EQ(Find(store_->Conversations(), "+420222")->unread, 1u);
  EXPECT_EQ(store_->Totals().received, 2u);
  // Upper-case queries find both texts, so search ignores case, including for letters with
  // diacritics.
  EXPECT_EQ(store_->Search("ŽLUŤOUČKÝ").size(), 1u);
  EXPECT_EQ(store_->Search("HELLO").size(), 1u);

  // Read marks live in the program's own file and outlast a reload.
  ASSERT_TRUE(store_->MarkRead("+420222")) << store_->Error();
  ASSERT_TRUE(store_->Load());
  EXPECT_EQ(Find(store_->Conversations(), "+420222")->unread, 0u);
  EXPECT_EQ(Find(store_->Conversations(), "+420111")->unread, 1u);

  // The daemon's phones row shows up with the dummy phone's IMEI once it reports itself online.
  ASSERT_TRUE(WaitFor([&] {
    const auto phones = store_->Phones("quorvel");
    return !phones.empty() && phones[0].online;
  })) << Tail();
  const PhoneState up = store_->Phones("quorvel")[0];
  EXPECT_EQ(up.imei, "999999999999999");
  EXPECT_GE(up.battery, 0);
  EXPECT_GE(up.signal, 0);

  // After Stop the process is gone at once, but the phones row may turn offline, or go away, only
  // later, which is why that is waited for.
  daemon_->Stop();
  EXPECT_FALSE(daemon_->Running());
  ASSERT_TRUE(WaitFor([&] {
    const auto phones = store_->Phones("quorvel");
    return phones.empty() || !phones[0].online;
  })) << "still online after the daemon stopped";
  EXPECT_EQ(DaemonSchema(), schema);
}

TEST_P(SmsdTest, LongUnicodeReplyIsSentOnceAndDelivered) {
  const std::string reply = Repeat("Ж", 300);
  const std::string schema = DaemonSchema();
  // Queued straight into the database through the config, before any daemon runs, so the store
  // shows it as queued.
  const Queued queued = QueueMessage(test::Host(), files_.config, "+420333", reply);
  ASSERT_TRUE(queued.ok) << queued.error;
  ASSERT_TRUE(store_->Load());
  auto shown = store_->MessagesOf("+420333");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->state, MessageState::kQueued);
  EXPECT_EQ(shown[0]->text, reply);

  StartDaemon();
  ASSERT_TRUE(WaitFor([&] {
    const auto list = store_->MessagesOf("+420333");
    return list.size() == 1 && list[0]->state == MessageState::kSent;
  })) << Tail();
  shown = store_->MessagesOf("+420333");
  EXPECT_EQ(shown[0]->text, reply);
  Rows parts;
  // The sentitems rows for this ID are the parts as sent, one row for each part with its TPMR.
  ASSERT_TRUE(db_->Exec("SELECT \"TPMR\" FROM sentitems WHERE \"ID\" = ?", {std::to_string(queued.id)}, &parts));
  // Split the way the daemon's tool splits it: as many parts as counted.
  EXPECT_EQ(parts.size(), CountSms(reply).messages);
  ASSERT_FALSE(parts.empty());

  // The network's report for it, as the dummy phone hands one over.
  const std::string stamp = [] {
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
    return std::string(text);
  }();
  mkdir((phone_ + "/sms").c_str(), 0700);
  mkdir((phone_ + "/sms/1").c_str(), 0700);
  // A status report in folder 1 of the dummy phone, whose MessageReference is the first part's
  // TPMR, so the daemon matches it to this message.
  WriteFile(phone_ + "/sms/1/50",
            "[SMSBackup000]\nPDU = Status_Report\nDateTime = " + stamp + "\nSMSCDateTime = " + stamp +
                "\nState = UnRead\nNumber = \"+420333\"\nText00 = 00440065006C006900760065007200650064\n"
                "Coding = Default_No_Compression\nFolder = 1\nLength = 9\nClass = -1\nMessageReference = " +
                parts[0][0] + "\n");
  // Delivered is shown only once the daemon has read the report and tied it to the sent row.
  ASSERT_TRUE(WaitFor([&] {
    const auto list = store_->MessagesOf("+420333");
    return list.size() == 1 && list[0]->state == MessageState::kDelivered;
  })) << Tail();
  EXPECT_FALSE(store_->MessagesOf("+420333")[0]->stateTime.empty());
  // The report must update the message, not show up as a conversation of its own.
  EXPECT_EQ(store_->Conversations().size(), 1u) << "the report showed as a message";
  daemon_->Stop();
  EXPECT_EQ(DaemonSchema(), schema);
}

// Queues 30 messages on another thread while this thread keeps reloading the store, to show that
// neither side sees the database as locked.
TEST_P(SmsdTest, BurstQueuedWhileReadingIsNeverLocked) {
  StartDaemon();
  std::vector<Queued> results;
  std::atomic<bool> queued{false};
  std::thread queue([&] {
    // Three sends of ten numbers each, as the window queues a message to several.
    for (int batch = 0; batch < 3; ++batch) {
      std::vector<Outgoing> messages;
      for (int i = 0; i < 10; ++i)
        messages.push_back({"+4207" + std::to_string(i % 3), "burst " + std::to_string(batch * 10 + i)});
      for (const Queued& q :
           QueueMessages(test::Host(), files_.config, messages, daemon_.get(), GetParam() == Database::Kind::kSqlite))
        results.push_back(q);
    }
    queued = true;
  });
  std::size_t reads = 0;
  std::string lastError;
  // At least five reads, and reading goes on until the queueing thread has finished.
  while (reads < 5 || !queued) {
    if (!store_->Load()) lastError = store_->Error();
    ++reads;
  }
  // results is written only on the queueing thread, so it is read only after join.
  queue.join();
  EXPECT_EQ(lastError, "");
  ASSERT_EQ(results.size(), 30u);
  for (const Queued& q : results) EXPECT_TRUE(q.ok) << q.error;
  ASSERT_TRUE(WaitFor([&] { return store_->Totals().sent == 30; }, 50)) << Tail();
  EXPECT_EQ(store_->Totals().queued, 0u);
  // The daemon's log must not report a lock either.
  EXPECT_EQ(Tail().find("locked"), std::string::npos) << Tail();
}

// Whether a process of that number is there and not a zombie.
bool ProcessAlive(pid_t pid) {
  // kill with signal 0 only checks whether the process exists, and a zombie still passes it, so
  // its state letter is read from /proc.
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows ") ", and the last parenthesis is searched for because the command
  // name in between may contain one.
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Checks every 50 ms, then once more when the time is up.
bool GoneWithin(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (!ProcessAlive(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return !ProcessAlive(pid);
}

// The program's child ends with it; one started detached lives on in a
// session of its own, is found again by its pid file and stops on request.
TEST_P(SmsdTest, DetachedDaemonOutlivesItsStarterAndChildDoesNot) {
  StartDaemon();
  const pid_t child = daemon_->Pid();
  ASSERT_GT(child, 0);
  EXPECT_FALSE(daemon_->Detached());
  // The child is in the test's own session.
  EXPECT_EQ(getsid(child), getsid(0));
  // Destroying the Daemon that owns a child ends the child too.
  daemon_.reset();
  EXPECT_TRUE(GoneWithin(child, 5000));
  Daemon none(test::Host(), files_);
  // With nothing running, there is nothing to adopt.
  EXPECT_FALSE(none.Adopt());

  pid_t detached = -1;
  {
    Daemon daemon(test::Host(), files_);
    // Start(true) starts it detached.
    ASSERT_EQ(daemon.Start(true), "");
    ASSERT_TRUE(daemon.WaitStarted(15000)) << daemon.EndNote() << "\n" << Tail();
    EXPECT_TRUE(daemon.Detached());
    detached = daemon.Pid();
    ASSERT_GT(detached, 0);
    // A detached daemon leads its own session, so its session ID is its own pid.
    EXPECT_EQ(getsid(detached), detached);
  }
  // The starting Daemon is destroyed at the end of the scope; the pause gives the detached process
  // time to end if that destruction were to end it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(ProcessAlive(detached));
  // It still receives, with nobody holding it.
  Seed("+420777000111", "while nobody watched");
  ASSERT_TRUE(WaitFor([&] { return store_->Totals().received == 1; })) << Tail();

  Daemon again(test::Host(), files_);
  ASSERT_TRUE(again.Adopt());
  EXPECT_TRUE(again.Running());
  EXPECT_EQ(again.Pid(), detached);
  // It lends the phone as the child does.
  EXPECT_TRUE(again.Suspend());
  EXPECT_TRUE(again.Resume());
  again.Stop();
  EXPECT_FALSE(again.Running());
  EXPECT_TRUE(GoneWithin(detached, 5000));
  Daemon after(test::Host(), files_);
  // Once it is stopped, there is no daemon left to adopt.
  EXPECT_FALSE(after.Adopt());
}

// Bad input, and the inbox as the daemon may leave it: one folder each.
class SmsdFilesTest : public ::testing::Test {
 protected:
  // Only a temporary folder; each test makes its own files in it.
  void SetUp() override {
    char pattern[] = "/tmp/quorvel-smsd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!HasFailure()) Shell("rm -rf '" + dir_ + "'");
  }
  std::string dir_;
};

TEST_F(SmsdFilesTest, DatabaseThatIsNotTheDaemonsIsRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* told;
  };
  // Each case makes a file at the path that is not a gammu-smsd database, and told is the part of
  // the reason that must appear.
  const Case cases[] = {
      {"another program's database",
       [](const std::string& path) { ASSERT_EQ(Shell("sqlite3 '" + path + "' 'CREATE TABLE notes (x TEXT)'"), ""); },
       "not a database of gammu-smsd"},
      {"a text file", [](const std::string& path) { WriteFile(path, Repeat("not a database\n", 200)); },
       "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/other.db";
    unlink(path.c_str());
    c.make(path);
    // The file's bytes before the attempt; afterwards they must be the same, so a refused file is
    // left as it was.
    const std::string before = ReadFile(path);
    const std::string why = CreateSqliteDatabase(path, SchemaPath(Database::Kind::kSqlite));
    EXPECT_NE(why.find(c.told), std::string::npos) << why;
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST_F(SmsdFilesTest, WrongPasswordIsToldAndMissingOneAsked) {
  PgServer server(dir_);
  ASSERT_TRUE(server.started()) << server.Log();
  unsetenv("PGPASSFILE");
  // Points libpq at a password file that is not there, so no saved password is used.
  setenv("PGPASSFILE", (dir_ + "/no-pgpass").c_str(), 1);
  const PgOpen wrong = OpenPostgres(server.Settings("postgres"), std::string("not-it"));
  EXPECT_FALSE(wrong.database);
  EXPECT_NE(wrong.error.find("password authentication failed"), std::string::npos) << wrong.error;
  // A wrong password is reported as an error, not as a question for a password.
  EXPECT_FALSE(wrong.needsPassword);
  const PgOpen none = OpenPostgres(server.Settings("postgres"));
  EXPECT_FALSE(none.database);
  // With no password at all, the caller is asked for one.
  EXPECT_TRUE(none.needsPassword) << none.error;
  const PgOpen right = OpenPostgres(server.Settings("postgres"), server.password());
  ASSERT_TRUE(right.database) << right.error;
  // A server's own database is no daemon's.
  EXPECT_NE(DaemonSchemaProblem(*right.database).find("not a database of gammu-smsd"), std::string::npos);
  unsetenv("PGPASSFILE");
}

TEST_F(SmsdFilesTest, DaemonThatWillNotStartShowsItsLog) {
  const DaemonFiles files = DaemonFilesIn(dir_ + "/data");
  DaemonSetup setup;
  // A database in a folder that is not there.
  setup.sqlitePath = dir_ + "/missing/messages.db";
  setup.logFile = files.log;
  ASSERT_EQ(WritePrivateFile(files.config, DaemonConfigText({dir_ + "/phone", "none", "dummy"}, setup)), "");
  Daemon daemon(test::Host(), files);
  ASSERT_EQ(daemon.Start(), "");
  // The database cannot be made in a missing folder, so the daemon never reports that it has
  // started.
  EXPECT_FALSE(daemon.WaitStarted(15000));
  // Waits up to 100 times 100 ms, ten seconds, for the process to end.
  for (int i = 0; i < 100 && daemon.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(daemon.Running());
  EXPECT_NE(daemon.EndNote(), "");
  std::string tail;
  for (const std::string& line : LogTail(files)) tail += line + "\n";
  EXPECT_NE(tail.find("atabase"), std::string::npos) << tail;
  // "atabase" matches both "Database" and "database"; the log must explain the failure in words
  // rather than with the bare DBI error code.
  EXPECT_EQ(tail.find("DBI error -6"), std::string::npos) << tail;
}

TEST_F(SmsdFilesTest, FullDiskLeavesNoHalfDatabase) {
  const std::string path = dir_ + "/messages.db";
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The size limit is set only in a forked child, so the test process can still write files
  // normally.
  if (child == 0) {
    // A file may grow to 8 KiB here, as on a disk with that much left.
    signal(SIGXFSZ, SIG_IGN);
    // 8192 bytes is both the soft and the hard limit.
    const rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The child sends back its failure reason through the pipe; the parent reads until the pipe
    // closes.
    const std::string why = CreateSqliteDatabase(path, SchemaPath(Database::Kind::kSqlite));
    (void)!write(ends[1], why.data(), why.size());
    _exit(0);
  }
  close(ends[1]);
  std::string why;
  char buffer[512];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0) why.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  // Reaps the child so it leaves no zombie.
  waitpid(child, &status, 0);
  EXPECT_NE(why, "");
  EXPECT_NE(why.find(path), std::string::npos) << why;
  struct stat st;
  // A failed create removes the database file.
  EXPECT_NE(stat(path.c_str(), &st), 0) << "a half-made database was left";
  std::string leftovers;
  // grep -q . exits 1 on empty input, so this result means the folder holds nothing, no journal
  // file either.
  EXPECT_EQ(Shell("ls -A '" + dir_ + "' | grep -q ."), "exit 1: ls -A '" + dir_ + "' | grep -q .");
}

// The parts of a long message as the daemon may leave them in its inbox:
// the whole text in the first row and empty rows after it (all parts in
// time), or each part's own text (the rest came after its wait for them).
TEST_F(SmsdFilesTest, LongMessagesShowOnceWholeHoweverStored) {
  // Each case fills the inbox table directly and loads it through a new MessageStore, with no
  // read-mark file.
  const std::string path = dir_ + "/messages.db";
  ASSERT_EQ(CreateSqliteDatabase(path, SchemaPath(Database::Kind::kSqlite)), "");
  std::string error;
  auto db = OpenSqlite(path, &error);
  ASSERT_TRUE(db) << error;
  struct Part {
    const char* number;
    const char* udh;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Part> rows;  // in the order of their row IDs
    std::vector<std::string> shown;
  };
  // Each case gives its inbox rows in row-ID order and the texts that must be shown; shown is
  // sorted, so the order in which messages are listed does not matter.
  const Case cases[] = {
      {"whole text in the first row", {{"+1", "050003E30201", "abcdef"}, {"+1", "050003E30202", ""}}, {"abcdef"}},
      {"each part its own, the second first",
       {{"+1", "0500030A0202", "def"}, {"+1", "0500030A0201", "abc"}},
       {"abcdef"}},
      {"a 16-bit reference", {{"+1", "060804ABCD0201", "ab"}, {"+1", "060804ABCD0202", "cd"}}, {"abcd"}},
      {"a part that never came", {{"+1", "050003070301", "ab"}, {"+1", "050003070303", "ef"}}, {"abef"}},
      {"the same reference from two numbers",
       {{"+1", "050003050201", "a"},
        {"+2", "050003050201", "x"},
        {"+1", "050003050202", "b"},
        {"+2", "050003050202", "y"}},
       {"ab", "xy"}},
      {"a reference used again later",
       {{"+1", "050003090201", "a"},
        {"+1", "050003090202", "b"},
        {"+1", "050003090201", "c"},
        {"+1", "050003090202", "d"}},
       {"ab", "cd"}},
      {"a header that is no part", {{"+1", "0B0504158200000003", "x"}}, {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db->Exec("DELETE FROM inbox"));
    for (const Part& p : c.rows)
      ASSERT_TRUE(
          db->Exec("INSERT INTO inbox (\"Text\", \"SenderNumber\", \"UDH\", \"TextDecoded\", "
                   "\"RecipientID\", \"Coding\") VALUES ('', ?, ?, ?, 'quorvel', 'Default_No_Compression')",
                   {p.number, p.udh, p.text}))
          << db->Error();
    // A new store for each case, so nothing is carried over from the case before.
    MessageStore store(*db);
    ASSERT_TRUE(store.Load()) << store.Error();
    std::vector<std::string> shown;
    for (const Message& m : store.All()) shown.push_back(m.text);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown);
  }
}

// The database libraries (libpq with its TLS, Kerberos and LDAP libraries,
// libsqlite3) come with the database support module, loaded on the first
// open: the program starts without them.
TEST(StoreModuleTest, ProgramStartsWithoutTheDatabaseLibraries) {
  // ldd lists the shared libraries the binary loads at start; 2>&1 puts its errors into the output
  // that is checked.
  const test::ShellResult program = test::RunShell("ldd '" QUORVEL_BIN "' 2>&1");
  ASSERT_EQ(program.code, 0) << program.out;
  // The list is the program's: its toolkit is in it.
  ASSERT_NE(program.out.find("libwx_gtk3u_core"), std::string::npos) << program.out;
  // None of the database libraries, nor the libraries libpq brings along, may be among them.
  for (const char* library : {"libpq.", "libsqlite3.", "libssl.", "libcrypto.", "libkrb5.", "libgssapi_krb5.",
                              "libldap", "liblber", "libsasl2."})
    EXPECT_EQ(program.out.find(library), std::string::npos) << library << " is loaded at start:\n" << program.out;
  const test::ShellResult module = test::RunShell("ldd '" STORE_MODULE "' 2>&1");
  ASSERT_EQ(module.code, 0) << module.out;
  // The module must link both database libraries itself.
  for (const char* library : {"libpq.", "libsqlite3."})
    EXPECT_NE(module.out.find(library), std::string::npos) << library << " is not the module's:\n" << module.out;
}

// The module is looked for where a build and an installation put it; when
// it is missing or damaged, opening a database says so and nothing crashes.
TEST_F(SmsdFilesTest, DatabaseSupportIsFoundWhereItLiesOrMissingIsTold) {
  namespace fs = std::filesystem;
  // The exact message when no module is found; the message for a damaged module is matched only up
  // to its colon.
  const std::string missing = "the program's database support (quorvel-store.so) is missing: install the program again";
  const std::string unloadable = "the program's database support could not be loaded: ";
  struct Case {
    const char* name;
    const char* module;      // where the module goes, from the folder above the program's; none when empty
    bool damaged;            // a text file in its place
    std::string sqliteSays;  // the start of the SQLite answer
  };
  const Case cases[] = {
      {"beside the program", "bin/quorvel-store.so", false, "opened"},
      {"one folder up, as for the tests", "quorvel-store.so", false, "opened"},
      {"installed", "libexec/quorvel/quorvel-store.so", false, "opened"},
      {"missing", "", false, missing},
      {"damaged", "bin/quorvel-store.so", true, unloadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, numbered by its index in cases.
    const std::string root = dir_ + "/" + std::to_string(&c - cases);
    fs::create_directories(root + "/bin");
    // dbopen goes in root/bin, so each case's module position is relative to that folder.
    fs::copy_file(DBOPEN, root + "/bin/dbopen");
    const std::string module = root + "/" + c.module;
    // An empty module path means no module is put anywhere.
    if (*c.module) {
      fs::create_directories(fs::path(module).parent_path());
      if (c.damaged)
        WriteFile(module, "not a library\n");
      else
        fs::copy_file(STORE_MODULE, module);
    }
    const std::string database = root + "/messages.db";
    const test::ShellResult run =
        test::RunShell("'" + root + "/bin/dbopen' '" + database + "' '" + root + "/no-server' 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;
    // dbopen prints "sqlite: " with the SQLite answer, then a line "postgres: " with the
    // PostgreSQL answer; the output is split at that second line.
    const std::size_t pg = run.out.find("\npostgres: ");
    ASSERT_NE(pg, std::string::npos) << run.out;
    const std::string sqliteSays = run.out.substr(0, pg).substr(std::string("sqlite: ").size());
    const std::string postgresSays = run.out.substr(pg + std::string("\npostgres: ").size());
    // rfind(prefix, 0) == 0 means the answer starts with the expected words.
    EXPECT_EQ(sqliteSays.rfind(c.sqliteSays, 0), 0u) << sqliteSays;
    if (c.sqliteSays == "opened") {
      EXPECT_TRUE(fs::exists(database));
      // libpq itself answered: no server listens in that folder.
      EXPECT_NE(postgresSays.find(root + "/no-server/.s.PGSQL."), std::string::npos) << postgresSays;
    } else {
      EXPECT_FALSE(fs::exists(database));
      EXPECT_EQ(postgresSays.rfind(c.sqliteSays, 0), 0u) << postgresSays;
      // The loader's own words name the file it refused.
      if (c.damaged) {
        EXPECT_NE(sqliteSays.find(module), std::string::npos) << sqliteSays;
      }
    }
  }
}

// The second argument names the instances Sqlite and Postgres, so each test shows up as, for
// example, Backends/SmsdTest.Name/Sqlite.
INSTANTIATE_TEST_SUITE_P(Backends, SmsdTest, ::testing::Values(Database::Kind::kSqlite, Database::Kind::kPostgres),
                         [](const auto& info) {
                           return std::string(info.param == Database::Kind::kSqlite ? "Sqlite" : "Postgres");
                         });

}  // namespace
