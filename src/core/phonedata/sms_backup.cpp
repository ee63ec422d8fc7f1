#include "core/phonedata/sms_backup.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/phonedata/ini.h"
#include "core/phonedata/text.h"
#include "core/engine/regular_file.h"
#include "core/engine/translated.h"

namespace quorvel::phonedata {

namespace {

// The error for a fault at `line`: `format` is the whole sentence, its
// first "%s" the line's number and a second one `value`.
[[noreturn]] void Fail(std::size_t line, const wxString& format, std::string_view value = {}) {
  throw FormatError(TranslatedBytes(format, {std::to_string(line), value}), line);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool ParseNumber(std::string_view text, long max, int& value) {
  if (text.empty() || text.size() > 9) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > max) return false;
  value = static_cast<int>(n);
  return true;
}

int HexByte(std::string_view hex, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const char c = hex[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The concatenation element of a user data header in hexadecimal
// ("050003870201": 5 bytes of elements; element 00, 3 bytes: reference
// 0x87, 2 parts, this the first; element 08 is the same with a 16-bit
// reference, `wide`: the tool never joins it with an 8-bit one of the same
// value). False when it holds none or is malformed.
bool ConcatenationOf(std::string_view udh, int& reference, bool& wide, int& part, int& total) {
  if (udh.size() < 2 || udh.size() % 2) return false;
  std::vector<int> bytes;
  for (std::size_t i = 0; i < udh.size(); i += 2) {
    const int b = HexByte(udh, i);
    if (b < 0) return false;
    bytes.push_back(b);
  }
  const std::size_t end = std::min<std::size_t>(bytes.size(), 1 + static_cast<std::size_t>(bytes[0]));
  for (std::size_t i = 1; i + 1 < end;) {
    const int id = bytes[i];
    const std::size_t length = static_cast<std::size_t>(bytes[i + 1]);
    const std::size_t data = i + 2;
    if (data + length > end) return false;
    if (id == 0x00 && length == 3) {
      reference = bytes[data], total = bytes[data + 1], part = bytes[data + 2], wide = false;
      return total >= 1 && part >= 1 && part <= total;
    }
    if (id == 0x08 && length == 4) {
      reference = bytes[data] << 8 | bytes[data + 1], total = bytes[data + 2], part = bytes[data + 3], wide = true;
      return total >= 1 && part >= 1 && part <= total;
    }
    i = data + length;
  }
  return false;
}

// One message part as the file gives it, before the parts are joined.
struct Part {
  Message message;
  int part = 0;
  bool wideReference = false;                              // a 16-bit reference
  std::vector<std::pair<int, std::string_view>> hexLines;  // TextNN: NN and the digits
  std::size_t hexLine = 0;                                 // the first Text line, for errors
};

void DecodeText(Part& p) {
  std::stable_sort(p.hexLines.begin(), p.hexLines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string hex;
  for (const auto& line : p.hexLines) hex += line.second;
  if (!DecodeHexUtf16(hex, p.message.text)) {
    // TRANSLATORS: %s is the number of a line in the file.
    Fail(p.hexLine, Translated("This is not an SMS backup of gammu: line %s holds a text that is not UTF-16 in "
                               "hexadecimal digits."));
  }
  p.hexLines.clear();
}

void ReadEntry(Part& p, const IniLine& line) {
  Message& m = p.message;
  const std::string_view key = line.name, value = line.value;
  if (StartsWith(key, "Text") && key.size() > 4 &&
      std::all_of(key.begin() + 4, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int index = 0;
    if (!ParseNumber(key.substr(4), 99999, index)) {
      // TRANSLATORS: %s is the number of a line in the file; a message's text is written over numbered lines.
      Fail(line.number, Translated("This is not an SMS backup of gammu: line %s numbers a text line beyond any "
                                   "message."));
    }
    if (p.hexLines.empty()) p.hexLine = line.number;
    p.hexLines.emplace_back(index, value);
  } else if (key == "Number") {
    m.number = AsUtf8(Unquote(value));
  } else if (key == "NumberUnicode" || key == "NameUnicode") {
    std::string decoded;
    if (!DecodeHexUtf16(value, decoded)) {
      // TRANSLATORS: %s is the number of a line in the file.
      Fail(line.number, Translated("This is not an SMS backup of gammu: line %s holds a number or name that is not "
                                   "hexadecimal UTF-16."));
    }
    (key == "NumberUnicode" ? m.number : m.name) = decoded;
  } else if (key == "Name") {
    if (m.name.empty()) m.name = AsUtf8(Unquote(value));
  } else if (key == "DateTime") {
    if (!m.date.Parse(value)) {
      Fail(line.number,
           // TRANSLATORS: the number of a line in the file, then what the line holds.
           Translated("This is not an SMS backup of gammu: line %s holds \"%s\", which is no date and time."),
           AsUtf8(value));
    }
  } else if (key == "State") {
    static const std::pair<const char*, MessageState> kStates[] = {{"Read", MessageState::kRead},
                                                                   {"UnRead", MessageState::kUnread},
                                                                   {"Sent", MessageState::kSent},
                                                                   {"UnSent", MessageState::kUnsent}};
    const auto found =
        std::find_if(std::begin(kStates), std::end(kStates), [&](const auto& s) { return value == s.first; });
    if (found == std::end(kStates)) {
      Fail(line.number,
           // TRANSLATORS: the number of a line in the file, then the state word the line holds.
           Translated("This is not an SMS backup of gammu: line %s holds the state \"%s\", which the tool does "
                      "not write."),
           AsUtf8(value));
    }
    m.state = found->second;
  } else if (key == "Folder") {
    if (!ParseNumber(value, 1000, m.folder)) {
      // TRANSLATORS: %s is the number of a line in the file.
      Fail(line.number, Translated("This is not an SMS backup of gammu: line %s holds a folder that is no number."));
    }
  } else if (key == "Coding") {
    m.coding = AsUtf8(value);
  } else if (key == "UDH") {
    int reference = 0, part = 0, total = 0;
    bool wide = false;
    if (ConcatenationOf(value, reference, wide, part, total) && total > 1) {
      m.reference = reference, m.totalParts = total, p.part = part, p.wideReference = wide;
    }
  }
  // Other keys (PDU, Length, Class, SMSC, ...) say nothing the tables show.
}

// Joins the parts of each linked message, in their order, at the place of
// the first part the file holds. Parts come in one at a time, as the file
// is read, so that no part is kept beside its message.
class Joiner {
 public:
  // Room for `messages` at once: a message is large, and moving every one
  // of them each time the list doubles cost a tenth of the read.
  void Reserve(std::size_t messages) { out_.reserve(messages); }

  void Add(Part& p, std::size_t section) {
    Message& m = p.message;
    if (m.reference < 0) {
      m.sections.push_back(section);
      m.partTexts.push_back(m.text);
      m.partDates.push_back(m.date);
      out_.push_back(std::move(m));
      return;
    }
    const auto key = std::make_tuple(m.number, m.folder, p.wideReference, m.reference, m.totalParts);
    auto found = open_.find(key);
    if (found == open_.end()) {
      found = open_.emplace(key, std::make_pair(out_.size(), pieces_.size())).first;
      out_.push_back(m);
      out_.back().parts = 0;
      out_.back().text.clear();
      out_.back().text.shrink_to_fit();
      pieces_.emplace_back();
    }
    const auto [index, piece] = found->second;
    out_[index].sections.push_back(section);
    out_[index].partTexts.push_back(m.text);
    out_[index].partDates.push_back(m.date);
    auto& list = pieces_[piece];
    // A part the file holds twice is taken once.
    if (std::none_of(list.begin(), list.end(), [&](const auto& taken) { return taken.first == p.part; })) {
      list.emplace_back(p.part, std::move(m.text));
      Message& joined = out_[index];
      ++joined.parts;
      if (m.state == MessageState::kUnread) joined.state = MessageState::kUnread;
      if (m.date < joined.date) joined.date = m.date;
    }
  }

  std::vector<Message> Finish() {
    for (const auto& [key, at] : open_) {
      auto& list = pieces_[at.second];
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& piece : list) out_[at.first].text += piece.second;
    }
    return std::move(out_);
  }

 private:
  std::vector<Message> out_;
  // (number, folder, 16-bit reference, reference, total) -> the message's index in `out_` and its pieces'
  std::map<std::tuple<std::string, int, bool, int, int>, std::pair<std::size_t, std::size_t>> open_;
  std::vector<std::vector<std::pair<int, std::string>>> pieces_;
};

}  // namespace

std::string StateName(MessageState state) {
  switch (state) {
    case MessageState::kRead:
      // TRANSLATORS: the state of a message: it was received and read.
      return TranslatedBytes("Read");
    case MessageState::kUnread:
      // TRANSLATORS: the state of a message: it was received and not read yet.
      return TranslatedBytes("Unread");
    case MessageState::kSent:
      // TRANSLATORS: the state of a message: it was sent.
      return TranslatedBytes("Sent");
    case MessageState::kUnsent:
      // TRANSLATORS: the state of a message: it was written and not sent yet.
      return TranslatedBytes("Unsent");
    case MessageState::kUnknown:
      break;
  }
  return {};
}

std::vector<Message> ReadSmsBackup(std::string_view bytes, const std::atomic<bool>* stop) {
  if (bytes.empty()) throw FormatError(TranslatedBytes("This is not an SMS backup of gammu: the file is empty."));
  // The part being read, and how many sections came before it.
  Part part;
  bool open = false;  // a section has started
  bool any = false;   // the part has an entry: a section with none stands for nothing
  std::size_t sections = 0;
  Joiner joiner;
  std::size_t starts = bytes.rfind("[SMSBackup", 0) == 0 ? 1 : 0;
  for (std::size_t at = bytes.find("\n[SMSBackup"); at != std::string_view::npos;
       at = bytes.find("\n[SMSBackup", at + 1))
    ++starts;
  joiner.Reserve(starts);
  const auto finish = [&] {
    if (!open) return;
    DecodeText(part);
    if (any) joiner.Add(part, sections);
    ++sections;
    part = Part{};
    open = false;
  };
  IniReader reader(bytes);
  IniLine line;
  for (std::size_t lines = 0; reader.Next(line); ++lines) {
    if (stop && lines % kStopEvery == 0 && stop->load()) throw ReadStopped();
    if (line.kind == IniLine::Kind::kOther) {
      // TRANSLATORS: %s is the number of a line in the file; "[section]" and "name = value" show the file's lines.
      Fail(line.number, Translated("This is not an SMS backup of gammu: line %s is neither a [section] nor a "
                                   "\"name = value\" line."));
    }
    if (line.kind == IniLine::Kind::kSection) {
      if (StartsWith(line.name, "SMSBackup")) {
        finish();
        open = true;
        part.message.line = line.number;
        any = false;
        continue;
      }
      if (line.name == "Backup")
        throw FormatError(TranslatedBytes("This is a backup of the phone's contacts, calendar and to-do list, not an "
                                          "SMS backup of gammu."),
                          line.number);
      Fail(line.number,
           // TRANSLATORS: the number of a line in the file, then the name of the section it starts.
           Translated("This is not an SMS backup of gammu: line %s starts a section [%s], which an SMS backup "
                      "does not have."),
           AsUtf8(line.name));
    }
    if (!open) {
      // TRANSLATORS: %s is the number of a line in the file; "[SMSBackup000]" is how the file's first message starts.
      Fail(line.number, Translated("This is not an SMS backup of gammu: line %s comes before the first message's "
                                   "[SMSBackup000] line."));
    }
    ReadEntry(part, line);
    any = true;
  }
  finish();
  return joiner.Finish();
}

std::vector<Message> ReadSmsBackupFile(const std::string& path, const std::atomic<bool>* stop) {
  std::string bytes;
  const std::string why = ReadPickedFile(path, kBackupFileLimit, bytes, stop);
  if (stop && stop->load()) throw ReadStopped();
  if (!why.empty()) throw FormatError(why);
  return ReadSmsBackup(bytes, stop);
}

std::map<int, std::string> ParseSmsFolders(std::string_view listing) {
  std::map<int, std::string> names;
  ForEachLine(listing, [&](std::string_view whole) {
    const std::string_view line = TrimBlanks(whole);
    const std::size_t dot = line.find(". \""), close = line.find('"', dot + 3);
    int number = 0;
    if (dot == std::string_view::npos || close == std::string_view::npos ||
        !ParseNumber(line.substr(0, dot), 1000, number))
      return;
    std::string name(TrimBlanks(line.substr(dot + 3, close - dot - 3)));
    if (line.find("SIM memory", close) != std::string_view::npos) name += " (SIM)";
    names[number] = AsUtf8(name);
  });
  return names;
}

void NameFolders(std::vector<Message>& messages, const std::map<int, std::string>& names) {
  for (Message& m : messages) {
    const auto found = names.find(m.folder);
    if (found != names.end()) m.folderName = found->second;
  }
}

std::string MessagesAsText(const std::vector<Message>& messages) {
  // TRANSLATORS: a line of messages exported as plain text: the other side's phone number.
  const wxString number = Translated("Number: %s");
  // TRANSLATORS: a line of messages exported as plain text: when the message was sent or received.
  const wxString date = Translated("Date: %s");
  // TRANSLATORS: a line of messages exported as plain text: the phone's folder, e.g. "1 Inbox".
  const wxString folder = Translated("Folder: %s");
  // TRANSLATORS: a line of messages exported as plain text: read, unread, sent or unsent.
  const wxString state = Translated("State: %s");
  // TRANSLATORS: a line of messages exported as plain text: how many parts of a long message the phone holds, of
  // how many it has.
  const wxString parts = Translated("Parts: %s of %s (some are missing)");
  std::string out;
  for (const Message& m : messages) {
    if (!out.empty()) out += '\n';
    out += TranslatedBytes(number, {m.number}) + "\n";
    if (m.date.known) out += TranslatedBytes(date, {m.date.Display()}) + "\n";
    out +=
        TranslatedBytes(folder, {std::to_string(m.folder) + (m.folderName.empty() ? "" : " " + m.folderName)}) + "\n";
    if (m.state != MessageState::kUnknown) out += TranslatedBytes(state, {StateName(m.state)}) + "\n";
    if (!m.Complete()) out += TranslatedBytes(parts, {std::to_string(m.parts), std::to_string(m.totalParts)}) + "\n";
    out += "\n" + m.text + "\n";
  }
  return out;
}

std::vector<Conversation> GroupConversations(const std::vector<Message>& messages) {
  std::map<std::string, std::size_t> byNumber;
  std::vector<Conversation> conversations;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    std::string key;
    for (char c : messages[i].number)
      if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') key += c;
    const auto [found, added] = byNumber.emplace(key, conversations.size());
    if (added) conversations.push_back({messages[i].number, {}});
    conversations[found->second].messages.push_back(i);
  }
  const auto older = [&](std::size_t a, std::size_t b) { return messages[a].date < messages[b].date; };
  for (Conversation& c : conversations) {
    std::stable_sort(c.messages.begin(), c.messages.end(), older);
    c.number = messages[c.messages.back()].number;
  }
  std::stable_sort(conversations.begin(), conversations.end(), [&](const Conversation& a, const Conversation& b) {
    return older(b.messages.back(), a.messages.back());
  });
  return conversations;
}

}  // namespace quorvel::phonedata
