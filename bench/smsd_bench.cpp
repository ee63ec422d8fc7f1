// The Messages model's figures at 100,000 messages in 2,000 conversations,
// each beside its limit in one run: reading every message into
// conversations against one plain SELECT of the same rows through the same
// library; one search keystroke; the memory the model holds. No display.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "measure.h"
#include "core/smsd/daemon_config.h"
#include "core/smsd/database.h"
#include "core/smsd/messages.h"

using namespace quorvel::smsd;

namespace {

// Fifty messages per conversation, since each message's number is picked by i % kConversations.
constexpr int kMessages = 100000, kConversations = 2000;

// Bytes in heap chunks currently allocated, as glibc's mallinfo2 reports them; the difference
// between two readings is what was kept in between.
std::size_t Heap() { return mallinfo2().uordblks; }

}  // namespace

int main() {
  // mkdtemp replaces the trailing X's in place, so the array must be writable; afterwards it holds
  // the directory's path and is reused for the cleanup.
  char pattern[] = "/tmp/quorvel-smsd-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string path = std::string(pattern) + "/messages.db";
  // CreateSqliteDatabase reports failure as a non-empty text; an empty result means the file and
  // its schema exist.
  if (const std::string why = CreateSqliteDatabase(path, SchemaPath(Database::Kind::kSqlite)); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::string error;
  auto db = OpenSqlite(path, &error);
  if (!db) return 1;
  // Three in five received, the rest sent; every tenth received one in two parts.
  db->Exec("BEGIN");
  for (int i = 0; i < kMessages; ++i) {
    // Message i and message i + 2000 get the same number, which gives 2,000 distinct senders and
    // recipients.
    const std::string number = "+42060" + std::to_string(1000 + i % kConversations);
    char time[32];
    // The fields stay valid for every i below 100,000: month 1 to 5, day 1 to 28, hour below 24,
    // minutes and seconds below 60.
    std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:%02d", 1 + i / 20000, 1 + (i / 700) % 28, (i / 60) % 24,
                  i % 60, (i * 7) % 60);
    // Every text holds "weekend, the train at " followed by the hour i % 24 and ends in non-ASCII
    // letters, so the search and multibyte text are both exercised.
    const std::string text = "Message " + std::to_string(i) + " about the weekend, the train at " +
                             std::to_string(i % 24) + " o'clock and Žluťoučký kůň";
    // i % 5 < 3 gives 60,000 received messages; i % 10 == 0 implies i % 5 == 0, so all 10,000
    // two-part messages fall among them.
    if (i % 5 < 3) {
      if (i % 10 == 0) {
        // The reference is two digits, 10 to 89, shared by both parts so their two inbox rows
        // belong together; the first part carries the doubled text and the second an empty one.
        const std::string ref = std::to_string(10 + i % 80);
        db->Exec(
            "INSERT INTO inbox (\"ReceivingDateTime\", \"Text\", \"SenderNumber\", \"UDH\", \"TextDecoded\", "
            "\"RecipientID\") VALUES (?, '', ?, ?, ?, 'quorvel')",
            {time, number, "050003" + ref + "0201", text + text});
        db->Exec(
            "INSERT INTO inbox (\"ReceivingDateTime\", \"Text\", \"SenderNumber\", \"UDH\", \"TextDecoded\", "
            "\"RecipientID\") VALUES (?, '', ?, ?, '', 'quorvel')",
            {time, number, "050003" + ref + "0202"});
      } else {
        db->Exec(
            "INSERT INTO inbox (\"ReceivingDateTime\", \"Text\", \"SenderNumber\", \"UDH\", \"TextDecoded\", "
            "\"RecipientID\") VALUES (?, '', ?, '', ?, 'quorvel')",
            {time, number, text});
      }
    } else {
      // Sent rows get the explicit ID i + 1, which stays unique because each i is used once.
      db->Exec(
          "INSERT INTO sentitems (\"SendingDateTime\", \"Text\", \"DestinationNumber\", \"UDH\", "
          "\"TextDecoded\", \"ID\", \"SenderID\", \"CreatorID\", \"Status\") VALUES (?, '', ?, '', ?, ?, "
          "'quorvel', 'bench', 'SendingOK')",
          {time, number, text, std::to_string(i + 1)});
    }
  }
  // All 110,000 inserts (70,000 inbox rows, 40,000 sent rows) share one transaction, and only
  // COMMIT's result is checked.
  if (!db->Exec("COMMIT")) {
    std::fprintf(stderr, "%s\n", db->Error().c_str());
    return 1;
  }

  std::vector<double> plain, ours, keystroke;
  std::size_t heapHeld = 0, rows = 0;
  // Seven runs; each printed figure is the median over them.
  for (int run = 0; run < 7; ++run) {
    // The reference reads the four tables' rows without grouping them; rows counts only inbox and
    // sent rows, 110,000 here, because the outbox tables stay empty.
    plain.push_back(Time([&] {
      Rows a, b, c, d;
      db->Exec(
          "SELECT \"ID\", \"SenderNumber\", \"ReceivingDateTime\", \"TextDecoded\", \"UDH\" FROM inbox ORDER BY "
          "\"ID\"",
          {}, &a);
      db->Exec(
          "SELECT \"ID\", \"DestinationNumber\", \"SendingDateTime\", \"DeliveryDateTime\", \"TextDecoded\", "
          "\"Status\", \"UpdatedInDB\" FROM sentitems ORDER BY \"ID\", \"SequencePosition\"",
          {}, &b);
      db->Exec("SELECT \"ID\", \"DestinationNumber\", \"InsertIntoDB\", \"TextDecoded\" FROM outbox", {}, &c);
      db->Exec("SELECT \"ID\", \"TextDecoded\" FROM outbox_multipart", {}, &d);
      rows = a.size() + b.size();
    }));
    // Freed memory is returned first so that the previous run's leftovers stay out of the
    // baseline.
    malloc_trim(0);
    const std::size_t before = Heap();
    // A fresh store each run, so Load always starts from empty; constructing it is outside the
    // timed part but inside the heap figure.
    MessageStore store(*db);
    ours.push_back(Time([&] {
      store.Load();
      (void)store.Conversations();
      (void)store.MessagesOf(store.Conversations().front().number);
    }));
    // Read after loading and before the search; only the last run's value is printed.
    heapHeld = Heap() - before;
    // A keystroke: the search grows by one letter.
    keystroke.push_back(Time([&] { (void)store.Search("weekend, the train at 1"); }));
    if (run == 0)
      std::printf("model: %zu messages in %zu conversations from %zu rows\n", store.All().size(),
                  store.Conversations().size(), rows);
  }
  const double p = Median(plain), o = Median(ours), k = Median(keystroke);
  std::printf("| figure | ours | reference | ratio | target |\n|---|---|---|---|---|\n");
  // The ratio is model time over plain SELECT time; for example, 240 ms against 100 ms gives 2.40,
  // which is within the target of 3.
  std::printf("| Messages model ready, 100,000 messages | %.0f ms | %.0f ms (plain SELECT) | %.2f | at most 3 |\n", o,
              p, o / p);
  std::printf("| search keystroke at 100,000 | %.1f ms | | | under 50 ms |\n", k);
  // 1048576 bytes make one MiB.
  std::printf("| heap the model holds | %.1f MiB | | | under 60 MiB |\n", heapHeld / 1048576.0);
  // Removes the temporary directory together with the database.
  std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
  return 0;
}
