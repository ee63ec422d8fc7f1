// The daemon under load: 1,000 messages queued through the program's own
// queueing (the daemon's tool, the daemon letting go of its SQLite file
// while they are written) with the real gammu-smsd sending them from the
// real tool's dummy phone. Every one must end in the sent items once: none
// lost, none sent twice. Gives the time to queue them and the time until
// the last is sent. No display.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/engine.h"
#include "core/smsd/daemon.h"
#include "core/smsd/daemon_config.h"
#include "core/smsd/database.h"

using namespace quorvel;
using namespace quorvel::smsd;

namespace {

using Clock = std::chrono::steady_clock;
// Messages queued in one batch; every check at the end compares against this count.
constexpr int kMessages = 1000;

// Seconds since the given moment, with fractions.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The first column of the first row as a number; -1 when the query fails or returns nothing, a
// value no real count can match.
long long Count(Database& db, const std::string& sql) {
  Rows rows;
  if (!db.Exec(sql, {}, &rows) || rows.empty() || rows[0].empty()) return -1;
  return std::atoll(rows[0][0].c_str());
}

}  // namespace

int main() {
  char pattern[] = "/tmp/quorvel-smsd-load-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern, phone = dir + "/phone";
  // Directory for the dummy phone that the daemon configuration points at.
  mkdir(phone.c_str(), 0700);
  const DaemonFiles files = DaemonFilesIn(dir + "/data");
  DaemonSetup setup;
  setup.sqlitePath = files.database;
  setup.logFile = files.log;
  // Extra daemon configuration lines with a short timeout and no sleep between loops, so the
  // timings reflect sending rather than waiting.
  setup.extraLines = {"CommTimeout = 1", "LoopSleep = 0", "ReceiveFrequency = 5", "StatusFrequency = 5"};
  // Each setup step reports failure as a non-empty text, which ends the run with that text.
  if (const std::string why = CreateSqliteDatabase(files.database, SchemaPath(Database::Kind::kSqlite)); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  if (const std::string why = WritePrivateFile(files.config, DaemonConfigText({phone, "none", "dummy"}, setup));
      !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  ToolHost host;
  Daemon daemon(host, files);
  // Start returns an error text and WaitStarted a success flag; if either fails, the run stops
  // with the daemon's closing note.
  if (!daemon.Start().empty() || !daemon.WaitStarted(15000)) {
    std::fprintf(stderr, "gammu-smsd did not start: %s\n", daemon.EndNote().c_str());
    return 1;
  }
  std::vector<Outgoing> messages;
  // Recipients cycle over 50 numbers, twenty messages each, and every text differs by its index.
  for (int i = 0; i < kMessages; ++i)
    messages.push_back({"+42060" + std::to_string(100000 + i % 50), "Load message " + std::to_string(i)});

  const auto start = Clock::now();
  // The clock starts before queueing, so both printed times count from the same moment.
  const std::vector<Queued> queued = QueueMessages(host, files.config, messages, &daemon, true);
  const double queueing = Seconds(start);
  std::set<long long> ids;
  int failed = 0;
  // The set drops repeated IDs, so a duplicate shows up as fewer than 1,000 queued; only the first
  // three failures are printed.
  for (const Queued& q : queued) {
    if (q.ok)
      ids.insert(q.id);
    else if (failed++ < 3)
      std::fprintf(stderr, "not queued: %s\n", q.error.c_str());
  }

  std::string error;
  auto db = OpenSqlite(files.database, &error);
  if (!db) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  long long sent = 0;
  // Polls every 100 ms until at least 1,000 sent rows exist and the outbox is empty, the daemon
  // stops, or 900 s pass.
  while (Seconds(start) < 900) {
    sent = Count(*db, "SELECT COUNT(*) FROM sentitems");
    if (sent >= kMessages && Count(*db, "SELECT COUNT(*) FROM outbox") == 0) break;
    if (!daemon.Running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double all = Seconds(start);
  // The counts are read after the wait whether it succeeded or not, so a timeout still produces
  // figures.
  const long long rows = Count(*db, "SELECT COUNT(*) FROM sentitems");
  const long long distinct = Count(*db, "SELECT COUNT(DISTINCT \"ID\") FROM sentitems");
  // Any status that begins with SendingOK counts as sent.
  const long long ok = Count(*db, "SELECT COUNT(*) FROM sentitems WHERE \"Status\" LIKE 'SendingOK%'");
  const long long left = Count(*db, "SELECT COUNT(*) FROM outbox");
  // Every ID the tool gave back is in the sent items, and nothing else is.
  Rows sentIds;
  db->Exec("SELECT DISTINCT \"ID\" FROM sentitems", {}, &sentIds);
  std::set<long long> inSent;
  for (const Row& row : sentIds) inSent.insert(std::atoll(row[0].c_str()));
  const bool same = inSent == ids;
  // The daemon is stopped before the report is printed.
  daemon.Stop();

  std::printf("| figure | value |\n|---|---|\n");
  std::printf("| messages queued (distinct outbox IDs) | %zu of %d |\n", ids.size(), kMessages);
  std::printf("| sent items: rows / distinct IDs / sent OK | %lld / %lld / %lld |\n", rows, distinct, ok);
  std::printf("| left in the outbox | %lld |\n", left);
  std::printf("| queued IDs and sent IDs the same set | %s |\n", same ? "yes" : "no");
  std::printf("| time to queue 1,000 | %.1f s |\n", queueing);
  std::printf("| time until all are sent (from the first queued) | %.1f s |\n", all);
  // The run passes only when every count is exactly 1,000 and the outbox is empty; a single lost
  // or repeated message fails it.
  const bool good = static_cast<int>(ids.size()) == kMessages && rows == kMessages && distinct == kMessages &&
                    ok == kMessages && left == 0 && same;
  // On failure the directory with the database, configuration and log is kept for inspection.
  if (good)
    std::system(("rm -rf '" + dir + "'").c_str());
  else
    std::fprintf(stderr, "kept for a look: %s\n", dir.c_str());
  return good ? 0 : 1;
}
