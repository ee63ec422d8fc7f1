#pragma once
// The daemon's messages as the window shows them: conversations, the
// messages of one, search, the phone's state, read marks. Read from the
// daemon's tables, never changed; the program's read marks live in a file
// of its own (a write of ours in the daemon's SQLite file would make the
// daemon's own write fail with "database is locked"). No widgets here.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/smsd/database.h"

namespace quorvel::smsd {

enum class MessageState { kReceived, kQueued, kSending, kSent, kDelivered, kFailed };

// "received", "queued", … as the window names them (marked for translation).
std::string StateName(MessageState state);

struct Message {
  std::string number;
  std::string text;  // whole, however many parts it came in
  MessageState state = MessageState::kReceived;
  std::string time;       // received, queued or sent ("YYYY-MM-DD HH:MM:SS")
  std::string stateTime;  // delivered or failed; empty when there is none
  long long id = 0;       // the first part's row ID in its table
  std::size_t parts = 1;
  bool unread = false;
};

struct Conversation {
  std::string number;
  std::string lastTime;
  std::string lastText;
  std::size_t messages = 0;
  std::size_t unread = 0;
};

struct PhoneState {
  bool known = false;  // the daemon has reported at all
  bool online = false;
  std::string id, imei, network;
  int battery = -1, signal = -1;
  std::string lastSeen;
  long long sent = 0, received = 0;
};

struct Counts {
  std::size_t received = 0, sent = 0, failed = 0, queued = 0;
};

// The joined text of a message's parts: a linked message's header (UDH) in
// the daemon's hex. `reference` is -1 and `total` 1 for a message of one part.
struct PartHeader {
  int reference = -1;
  int total = 1;
  int position = 1;
};
PartHeader ReadPartHeader(const std::string& udhHex);

class MessageStore {
 public:
  // Read marks go to the SQLite file `marksFile` (created when missing),
  // under `source`, the name of this database; without a file every
  // received message counts as unread.
  MessageStore(Database& db, std::string marksFile = {}, std::string source = {});

  // Reads every message again. False with Error() when the database would
  // not answer.
  bool Load();
  const std::string& Error() const { return error_; }

  // Newest first.
  const std::vector<Conversation>& Conversations() const { return conversations_; }
  // Oldest first.
  std::vector<const Message*> MessagesOf(const std::string& number) const;
  // Messages whose text or number holds `words`, whatever their case; newest first.
  std::vector<const Message*> Search(const std::string& words) const;
  const std::vector<Message>& All() const { return messages_; }
  Counts Totals() const { return counts_; }

  // The state each daemon last reported, the one with `phoneId` first.
  std::vector<PhoneState> Phones(const std::string& phoneId = {});

  // Everything received from `number` so far counts as read, in the
  // program's own file.
  bool MarkRead(const std::string& number);
  // Received messages newer than `afterId`, oldest first: for notifications.
  std::vector<const Message*> ReceivedAfter(long long afterId) const;
  long long LastReceivedId() const { return lastReceivedId_; }

 private:
  bool EnsureMarks();
  bool LoadInbox(const std::vector<std::pair<std::string, long long>>& marks);
  bool LoadSent();
  bool LoadOutbox();
  void Summarise();

  Database& db_;
  std::string error_;
  std::unordered_set<long long> outboxIds_;
  std::unordered_map<std::string, std::vector<std::size_t>> byNumber_;
  std::string marksFile_, source_;
  std::unique_ptr<Database> marks_;
  std::vector<Message> messages_;
  std::vector<Conversation> conversations_;
  Counts counts_;
  long long lastReceivedId_ = 0;
};

}  // namespace quorvel::smsd
