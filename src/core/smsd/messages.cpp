/*
 * Reads the daemon's inbox, outbox, outbox_multipart and sentitems tables into one list of
 * messages, joining each linked message's parts into one text, then groups that list by number
 * into conversations with counts. Load is the only entry that fills anything: it clears every
 * list, reads this source's read marks from the separate marks file, and loads the three kinds of
 * message. It then sorts them oldest first and builds the per-number index and conversations in
 * Summarise. Every pointer the queries hand out points into messages_, so it lasts only until the
 * next Load. Search uses a skip-table scan for ASCII words and ICU case folding for any other
 * words.
 */
#include "core/smsd/messages.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include <wx/translation.h>

namespace quorvel::smsd {

// The label is looked up through wx's translation catalogue each call; the final empty return is
// reached only by a value outside the enum.
std::string StateName(MessageState state) {
  switch (state) {
    case MessageState::kReceived:
      return wxString(_("received")).utf8_string();
    case MessageState::kQueued:
      return wxString(_("queued")).utf8_string();
    case MessageState::kSending:
      return wxString(_("sending")).utf8_string();
    case MessageState::kSent:
      return wxString(_("sent")).utf8_string();
    case MessageState::kDelivered:
      return wxString(_("delivered")).utf8_string();
    case MessageState::kFailed:
      return wxString(_("failed")).utf8_string();
  }
  return {};
}

namespace {

// Reads `digits` hex characters starting at `at` as one number, or -1 when they run past the end
// or one is not a hex digit; for example Hex("1F", 0, 2) gives 31.
int Hex(const std::string& s, std::size_t at, std::size_t digits) {
  if (at + digits > s.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -1;
    value = value * 16 + d;
  }
  return value;
}

// An SQL NULL arrives as an empty string, and strtoll turns that (or any text not starting with
// digits) into 0.
long long Number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

// Full ICU case folding, applied to both the needle and each text so that the two compare alike;
// the folded text may differ in length from the original.
std::string Fold(const std::string& utf8) {
  std::string folded;
  icu::UnicodeString::fromUTF8(utf8).foldCase().toUTF8String(folded);
  return folded;
}

// Decides which search path runs: any byte at or above 0x80 sends the search through ICU folding
// instead.
bool AsciiOnly(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lowers only ASCII letters and leaves every other byte alone, so the result does not depend on
// the C locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds an ASCII needle whatever its case: the needle is lowered and its
// skip table made once per keystroke, and each text is then read in steps
// of up to the needle's length rather than at every position.
class AsciiFinder {
 public:
  // The skip for a byte is its distance from its last place before the needle's final character to
  // the end, and the needle's length for bytes not in it. For "abca" that gives a 3, b 2, c 1, all
  // else 4. Upper-case letters get the same skips, so the text is never lowered as a whole.
  explicit AsciiFinder(const std::string& words) : needle_(words) {
    for (char& c : needle_) c = Lower(c);
    skip_.fill(needle_.size());
    for (std::size_t i = 0; i + 1 < needle_.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(needle_[i]);
      skip_[c] = needle_.size() - 1 - i;
      if (c >= 'a' && c <= 'z') skip_[c - 'a' + 'A'] = skip_[c];
    }
  }
  // Each window is compared from its last character backwards, then shifted by the skip of the
  // text byte under that last position; an empty needle is in every text.
  bool In(const std::string& text) const {
    const std::size_t n = needle_.size();
    if (n == 0) return true;
    for (std::size_t at = 0; at + n <= text.size(); at += skip_[static_cast<unsigned char>(text[at + n - 1])]) {
      std::size_t k = n;
      while (k > 0 && Lower(text[at + k - 1]) == needle_[k - 1]) --k;
      if (k == 0) return true;
    }
    return false;
  }

 private:
  std::string needle_;
  std::array<std::size_t, 256> skip_{};
};

}  // namespace

// Offsets are in hex characters, so an 8-bit header "0500030A0201" reads as reference 10 (chars
// 6–7), total 2 (8–9) and position 1 (10–11).
PartHeader ReadPartHeader(const std::string& udh) {
  // Concatenation with an 8-bit reference (05 00 03 RR TT NN) or a 16-bit
  // one (06 08 04 RRRR TT NN); other headers leave the message whole.
  PartHeader part;
  if (udh.size() >= 12 && Hex(udh, 2, 2) == 0x00 && Hex(udh, 4, 2) == 3) {
    part = {Hex(udh, 6, 2), Hex(udh, 8, 2), Hex(udh, 10, 2)};
  } else if (udh.size() >= 14 && Hex(udh, 2, 2) == 0x08 && Hex(udh, 4, 2) == 4) {
    part = {Hex(udh, 6, 4), Hex(udh, 10, 2), Hex(udh, 12, 2)};
  } else {
    return {};
  }
  // A bad hex digit (a -1), a zero total or a position outside 1..total all fall back to the
  // one-part header, so the row shows as a whole message.
  if (part.reference < 0 || part.total < 1 || part.position < 1 || part.position > part.total) return {};
  return part;
}

// Only a reference to `db` is kept: the Database must outlive this store.
MessageStore::MessageStore(Database& db, std::string marksFile, std::string source)
    : db_(db), marksFile_(std::move(marksFile)), source_(std::move(source)) {}

// Opens the marks file once, creating it when missing. If the table cannot be made, the handle is
// dropped, so the next call tries again. With no file name it fails, and every received message
// then counts as unread.
bool MessageStore::EnsureMarks() {
  if (marks_) return true;
  if (marksFile_.empty()) return false;
  std::string error;
  marks_ = OpenSqlite(marksFile_, &error, true);
  if (marks_ && !marks_->Exec("CREATE TABLE IF NOT EXISTS read_marks (source TEXT NOT NULL, number TEXT NOT NULL, "
                              "last_id INTEGER NOT NULL, PRIMARY KEY (source, number))"))
    marks_.reset();
  return marks_ != nullptr;
}

bool MessageStore::Load() {
  messages_.clear();
  conversations_.clear();
  counts_ = {};
  lastReceivedId_ = 0;
  std::vector<std::pair<std::string, long long>> marks;
  if (EnsureMarks()) {
    Rows rows;
    if (marks_->Exec("SELECT number, last_id FROM read_marks WHERE source = ?", {source_}, &rows))
      for (const Row& r : rows) marks.emplace_back(r[0], Number(r[1]));
  }
  // LoadOutbox must run before LoadSent, which skips the IDs it records. On failure the sort and
  // Summarise are skipped, so Conversations() stays empty.
  if (!LoadInbox(marks) || !LoadOutbox() || !LoadSent()) return false;
  // Sorted as positions, then moved once: sorting whole messages would
  // move every message's strings again and again.
  std::vector<std::uint32_t> order(messages_.size());
  std::iota(order.begin(), order.end(), 0u);
  // Times compare as text, which orders correctly only because of the fixed "YYYY-MM-DD HH:MM:SS"
  // form; equal times fall back to the row ID.
  std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    const Message& x = messages_[a];
    const Message& y = messages_[b];
    const int byTime = x.time.compare(y.time);
    return byTime != 0 ? byTime < 0 : x.id < y.id;
  });
  std::vector<Message> sorted;
  sorted.reserve(messages_.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(messages_[i]));
  messages_ = std::move(sorted);
  Summarise();
  return true;
}

bool MessageStore::LoadInbox(const std::vector<std::pair<std::string, long long>>& marks) {
  Rows rows;
  if (!db_.Exec("SELECT \"ID\", \"SenderNumber\", \"ReceivingDateTime\", \"TextDecoded\", \"UDH\" FROM inbox ORDER BY "
                "\"ID\"",
                {}, &rows)) {
    error_ = db_.Error();
    return false;
  }
  messages_.reserve(messages_.size() + rows.size());
  // Number to the highest inbox ID already read for it.
  std::unordered_map<std::string, long long> marked(marks.begin(), marks.end());
  struct Open {
    std::size_t index;
    std::map<int, std::string> parts;
  };
  // Parts awaiting the rest of their message, keyed by sender, reference and total. The 0x1f byte
  // keeps the number and the reference from running together.
  std::unordered_map<std::string, Open> open;
  const std::size_t first = messages_.size();
  for (Row& row : rows) {
    const long long id = Number(row[0]);
    lastReceivedId_ = std::max(lastReceivedId_, id);
    const PartHeader part = ReadPartHeader(row[4]);
    // The first part seen makes the message, with that row's time and ID; later parts only add to
    // the map, which orders texts by position. Parts arriving as 2 then 1 still read 1 then 2.
    if (part.total > 1) {
      const std::string key = row[1] + '\x1f' + std::to_string(part.reference) + '/' + std::to_string(part.total);
      auto it = open.find(key);
      // A reference comes round again once its message is whole.
      if (it != open.end() && it->second.parts.count(part.position)) {
        open.erase(it);
        it = open.end();
      }
      if (it != open.end()) {
        it->second.parts[part.position] = std::move(row[3]);
        ++messages_[it->second.index].parts;
        // Whole once the map holds `total` distinct positions; the key is then free for the
        // reference to be used again.
        if (it->second.parts.size() == static_cast<std::size_t>(part.total)) {
          std::string whole;
          for (auto& [position, text] : it->second.parts) whole += text;
          messages_[it->second.index].text = std::move(whole);
          open.erase(it);
        }
        continue;
      }
      Message m;
      m.number = row[1];
      m.time = row[2];
      m.id = id;
      m.text = row[3];
      messages_.push_back(std::move(m));
      open[key] = Open{messages_.size() - 1, {{part.position, std::move(row[3])}}};
      continue;
    }
    Message m;
    m.number = std::move(row[1]);
    m.time = std::move(row[2]);
    m.text = std::move(row[3]);
    m.id = id;
    messages_.push_back(std::move(m));
  }
  // Parts still missing: show what arrived, in order.
  for (auto& [key, o] : open) {
    std::string whole;
    for (auto& [position, text] : o.parts) whole += text;
    messages_[o.index].text = std::move(whole);
  }
  // Only rows this call added are marked: unread when their number has no mark or their ID is
  // above it. With a mark of 40, ID 41 is unread and 40 is read.
  for (std::size_t i = first; i < messages_.size(); ++i) {
    const auto mark = marked.find(messages_[i].number);
    messages_[i].unread = mark == marked.end() || messages_[i].id > mark->second;
  }
  return true;
}

namespace {

// Any status other than these five counts as plainly sent.
MessageState SentState(const std::string& status) {
  if (status == "DeliveryOK") return MessageState::kDelivered;
  if (status == "DeliveryFailed" || status == "SendingError" || status == "Error") return MessageState::kFailed;
  return MessageState::kSent;
}

}  // namespace

// A row counts as sending while its SendingTimeOut lies ahead of the database's own clock, else as
// queued.
bool MessageStore::LoadOutbox() {
  Rows rows, parts;
  const std::string now = db_.NowSql();
  if (!db_.Exec("SELECT \"ID\", \"DestinationNumber\", \"InsertIntoDB\", \"TextDecoded\", CASE WHEN "
                "\"SendingTimeOut\" > " +
                    now + " THEN 1 ELSE 0 END FROM outbox ORDER BY \"ID\"",
                {}, &rows) ||
      !db_.Exec("SELECT \"ID\", \"TextDecoded\" FROM outbox_multipart ORDER BY \"ID\", \"SequencePosition\"", {},
                &parts)) {
    error_ = db_.Error();
    return false;
  }
  std::unordered_map<long long, std::size_t> byId;
  messages_.reserve(messages_.size() + rows.size());
  for (Row& row : rows) {
    Message m;
    m.id = Number(row[0]);
    m.number = std::move(row[1]);
    m.time = std::move(row[2]);
    m.text = std::move(row[3]);
    m.state = row[4] == "1" ? MessageState::kSending : MessageState::kQueued;
    messages_.push_back(std::move(m));
    byId[messages_.back().id] = messages_.size() - 1;
  }
  // Extra parts are appended in SequencePosition order to the outbox row with the same ID; parts
  // with no such row are dropped.
  for (Row& part : parts) {
    const auto it = byId.find(Number(part[0]));
    if (it == byId.end()) continue;
    messages_[it->second].text += part[1];
    ++messages_[it->second].parts;
  }
  outboxIds_.clear();
  for (const auto& [id, index] : byId) outboxIds_.insert(id);
  return true;
}

// Rows of one message share an ID and arrive in part order, so a new ID starts a new message and
// the rest append to the last one.
bool MessageStore::LoadSent() {
  Rows rows;
  if (!db_.Exec("SELECT \"ID\", \"DestinationNumber\", \"SendingDateTime\", \"DeliveryDateTime\", \"TextDecoded\", "
                "\"Status\", \"UpdatedInDB\" FROM sentitems ORDER BY \"ID\", \"SequencePosition\"",
                {}, &rows)) {
    error_ = db_.Error();
    return false;
  }
  long long current = -1;
  bool allDelivered = true;
  for (Row& row : rows) {
    const long long id = Number(row[0]);
    // Parts already sent of a message still in the outbox show with it.
    if (outboxIds_.count(id)) continue;
    const MessageState state = SentState(row[5]);
    if (id != current) {
      current = id;
      Message m;
      m.id = id;
      m.number = std::move(row[1]);
      m.time = std::move(row[2]);
      m.text = std::move(row[4]);
      m.state = state;
      m.stateTime = state == MessageState::kDelivered ? row[3] : state == MessageState::kFailed ? row[6] : "";
      allDelivered = state == MessageState::kDelivered;
      messages_.push_back(std::move(m));
      continue;
    }
    Message& m = messages_.back();
    m.text += row[4];
    ++m.parts;
    // A failed part fixes the message as failed at that part's UpdatedInDB time. Delivered parts
    // keep the latest delivery time while every part so far was delivered. One plainly sent part
    // makes it sent with no state time, and later delivered parts leave it so. Deliveries at 10:00
    // and 10:05 give delivered at 10:05.
    if (m.state == MessageState::kFailed) continue;
    if (state == MessageState::kFailed) {
      m.state = state;
      m.stateTime = row[6];
    } else if (state == MessageState::kDelivered) {
      if (allDelivered) m.stateTime = std::max(m.stateTime, row[3]);
    } else {
      allDelivered = false;
      m.state = MessageState::kSent;
      m.stateTime.clear();
    }
  }
  return true;
}

// Conversations come in order of first appearance. Because messages are already oldest first,
// last[] ends holding each one's newest message, and byNumber_ lists each number's messages oldest
// first.
void MessageStore::Summarise() {
  byNumber_.clear();
  std::unordered_map<std::string, std::size_t> index;
  // Each conversation's last message, copied once at the end.
  std::vector<std::size_t> last;
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    const Message& m = messages_[i];
    switch (m.state) {
      case MessageState::kReceived:
        ++counts_.received;
        break;
      case MessageState::kSent:
      case MessageState::kDelivered:
        ++counts_.sent;
        break;
      case MessageState::kFailed:
        ++counts_.failed;
        break;
      case MessageState::kQueued:
      case MessageState::kSending:
        ++counts_.queued;
        break;
    }
    auto [it, added] = index.try_emplace(m.number, conversations_.size());
    if (added) conversations_.push_back(Conversation{m.number, {}, {}, 0, 0});
    Conversation& c = conversations_[it->second];
    if (last.size() < conversations_.size()) last.resize(conversations_.size());
    last[it->second] = i;
    ++c.messages;
    if (m.state == MessageState::kReceived && m.unread) ++c.unread;
    byNumber_[m.number].push_back(i);
  }
  for (std::size_t c = 0; c < conversations_.size(); ++c) {
    conversations_[c].lastTime = messages_[last[c]].time;
    conversations_[c].lastText = messages_[last[c]].text;
  }
  // Stable, so conversations with equal last times keep their first-seen order.
  std::stable_sort(conversations_.begin(), conversations_.end(),
                   [](const Conversation& a, const Conversation& b) { return a.lastTime > b.lastTime; });
}

// The pointers are valid only until the next Load.
std::vector<const Message*> MessageStore::MessagesOf(const std::string& number) const {
  std::vector<const Message*> list;
  const auto it = byNumber_.find(number);
  if (it == byNumber_.end()) return list;
  for (std::size_t i : it->second) list.push_back(&messages_[i]);
  return list;
}

// Walks newest first. Only the ASCII path also looks in the number; the other folds every text
// again on each search.
std::vector<const Message*> MessageStore::Search(const std::string& words) const {
  std::vector<const Message*> found;
  if (AsciiOnly(words)) {
    const AsciiFinder finder(words);
    const auto holds = [&](const std::string& text) { return finder.In(text); };
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
      if (holds(it->text) || holds(it->number)) found.push_back(&*it);
  } else {
    const std::string needle = Fold(words);
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
      if (Fold(it->text).find(needle) != std::string::npos) found.push_back(&*it);
  }
  return found;
}

// A failed query sets Error() and returns an empty list. An empty battery or signal column reads
// as 0.
std::vector<PhoneState> MessageStore::Phones(const std::string& phoneId) {
  Rows rows;
  std::vector<PhoneState> phones;
  if (!db_.Exec("SELECT \"ID\", \"IMEI\", \"NetName\", \"NetCode\", \"Battery\", \"Signal\", \"TimeOut\", \"Sent\", "
                "\"Received\", CASE WHEN \"TimeOut\" > " +
                    db_.NowSql() + " THEN 1 ELSE 0 END FROM phones",
                {}, &rows)) {
    error_ = db_.Error();
    return phones;
  }
  for (const Row& r : rows) {
    PhoneState p;
    p.known = true;
    p.id = r[0];
    p.imei = r[1];
    // NetCode stands in when the network name is empty or "ERROR".
    p.network = r[2].empty() || r[2] == "ERROR" ? r[3] : r[2];
    p.battery = static_cast<int>(Number(r[4]));
    p.signal = static_cast<int>(Number(r[5]));
    p.lastSeen = r[6];
    p.sent = Number(r[7]);
    p.received = Number(r[8]);
    p.online = r[9] == "1";
    phones.push_back(std::move(p));
  }
  // The row whose ID equals `phoneId` moves to the front; the others keep the table's order.
  std::stable_partition(phones.begin(), phones.end(), [&](const PhoneState& p) { return p.id == phoneId; });
  return phones;
}

// The mark is the highest received ID from this number, 0 when there is none. It is written as an
// upsert per (source, number), and memory changes only after the write succeeds.
bool MessageStore::MarkRead(const std::string& number) {
  long long last = 0;
  for (const Message* m : MessagesOf(number))
    if (m->state == MessageState::kReceived) last = std::max(last, m->id);
  if (!EnsureMarks()) {
    error_ = marksFile_ + ": cannot be written";
    return false;
  }
  if (!marks_->Exec("INSERT INTO read_marks (source, number, last_id) VALUES (?, ?, ?) ON CONFLICT (source, number) "
                    "DO UPDATE SET last_id = excluded.last_id",
                    {source_, number, std::to_string(last)})) {
    error_ = marks_->Error();
    return false;
  }
  for (std::size_t i : byNumber_[number]) messages_[i].unread = false;
  for (Conversation& c : conversations_)
    if (c.number == number) c.unread = 0;
  return true;
}

// Pass LastReceivedId() from an earlier Load to get only what arrived since; the sort turns time
// order into ID order.
std::vector<const Message*> MessageStore::ReceivedAfter(long long afterId) const {
  std::vector<const Message*> list;
  for (const Message& m : messages_)
    if (m.state == MessageState::kReceived && m.id > afterId) list.push_back(&m);
  std::sort(list.begin(), list.end(), [](const Message* a, const Message* b) { return a->id < b->id; });
  return list;
}

}  // namespace quorvel::smsd
