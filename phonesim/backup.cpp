// Backups of the phone's data in the tool's text backup format: a
// "[Backup]" section about the phone, one section per entry
// ("[PhonePBK001]", "[Calendar001]", ...), and a "[Checksum]" section whose
// MD5 the tool checks before it restores. Lines end with carriage return
// and line feed; the Unicode form is the same text in UTF-16 (big-endian,
// with its byte-order mark).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "common/ini_line.h"
#include "sim.h"

namespace sim {

namespace {

// --- MD5 (RFC 1321), for the checksum ---------------------------------------

std::string Md5Hex(const std::string& message) {
  // One additive constant per step of the 64-step loop below, indexed by the step number.
  static const std::uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  // Rotation amounts, four per group of sixteen steps, picked by (i / 16) * 4 + i % 4; step 17,
  // for example, uses shifts[5].
  static const int shifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
  // Starting values of the four state words; each block's result is added into them.
  std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::string data = message;
  // The length in bits is taken before padding, so it counts only the message itself.
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  // Padding: one 0x80 byte, zeros until the length is 56 mod 64, then eight length bytes. A 3-byte
  // message becomes one 64-byte block, while a 56-byte message grows to 57, is filled to 120 and
  // ends at 128, which is two blocks.
  data += static_cast<char>(0x80);
  while (data.size() % 64 != 56) data += '\0';
  // The bit length is appended low byte first.
  for (int i = 0; i < 8; ++i) data += static_cast<char>((bits >> (8 * i)) & 0xff);
  for (std::size_t block = 0; block < data.size(); block += 64) {
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      // Each 32-bit word is read little-endian: byte 3 is shifted in first, so byte 0 ends up
      // lowest.
      for (int b = 3; b >= 0; --b) w[i] = (w[i] << 8) | static_cast<unsigned char>(data[block + 4 * i + b]);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      // Four rounds of sixteen steps, each with its own mixing function and its own order g for
      // taking the block's words.
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      // The sum is rotated left by s and added to b, while a, b, c and d move one place along.
      const std::uint32_t sum = a + f + k[i] + w[g];
      const int s = shifts[(i / 16) * 4 + i % 4];
      a = d;
      d = c;
      c = b;
      b = b + ((sum << s) | (sum >> (32 - s)));
    }
    // The block's result is added into the state, chaining each block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
  }
  std::string hex;
  char piece[3];
  // Each state word is written low byte first, giving 32 lowercase hex digits.
  for (std::uint32_t word : state)
    for (int i = 0; i < 4; ++i) {
      std::snprintf(piece, sizeof piece, "%02x", (word >> (8 * i)) & 0xff);
      hex += piece;
    }
  return hex;
}

// --- Quoted values -----------------------------------------------------------

// A quoted value as the tool writes it: backslash, line feed and carriage
// return escaped.
std::string Quoted(const std::string& text) {
  // Only these three characters are escaped; everything else, including non-ASCII bytes, is copied
  // unchanged.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out + "\"";
}

std::string Unquoted(const std::string& value) {
  // A value that is not wrapped in double quotes, such as a plain number, is returned unchanged.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
  std::string out;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    // After a backslash, n gives line feed, r gives carriage return and any other character stands
    // for itself, so a doubled backslash gives one; a backslash right before the closing quote is
    // kept literally.
    if (value[i] == '\\' && i + 2 < value.size()) {
      const char next = value[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

// --- The file's sections ---------------------------------------------------

struct Section {
  // The name between the brackets, e.g. PhonePBK001.
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // values as written
};

// Reads sections as the tool does: "[name]" starts one, "key = value" adds
// to it (blanks around both dropped, a value left empty is no entry), ";"
// and "#" start comments.
std::vector<Section> ParseSections(const std::string& text) {
  std::vector<Section> sections;
  std::size_t start = 0;
  // The <= lets a last line without a line end be parsed; a CRLF pair splits into a line and an
  // empty one, which counts as blank and is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    using Kind = quorvel::common::IniLineParts::Kind;
    const quorvel::common::IniLineParts line =
        quorvel::common::SplitIniLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.kind == Kind::kBlank || line.kind == Kind::kComment) continue;
    // A "[" line is a header or nothing; "[]" names no section.
    if (line.text[0] == '[') {
      // A header with an empty name starts no section, so the entries after it join the previous
      // section.
      if (line.kind == Kind::kSection && !line.section.empty()) sections.push_back({std::string(line.section), {}});
      continue;
    }
    // Entries that come before the first header are dropped.
    if (line.kind != Kind::kEntry || sections.empty()) continue;
    // An entry with an empty key is dropped as well.
    if (!line.key.empty() && !line.value.empty())
      sections.back().entries.emplace_back(std::string(line.key), std::string(line.value));
  }
  return sections;
}

// ASCII prefix test that ignores case; Find pairs it with a size check to get case-insensitive
// equality.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The checksum the tool writes and checks: MD5 over each section's name
// followed by its entries' names and values, the entries last to first (the
// order its reader keeps them in), in the file's own encoding.
std::string Checksum(const std::vector<Section>& sections, bool unicode) {
  std::string all;
  // In the Unicode form each piece is hashed as UTF-16BE bytes, so the same content gives
  // different sums in the two forms.
  const auto add = [&](const std::string& text) { all += unicode ? Utf16Be(text) : text; };
  for (const Section& s : sections) {
    // The checksum section is left out, so the sum can be computed before that section exists and
    // checked after it has been read.
    if (StartsWithNoCase(s.name, "Checksum")) continue;
    // The pieces are joined with no separator, so the section name runs straight into the first
    // key, which runs into its value.
    add(s.name);
    for (auto e = s.entries.rbegin(); e != s.entries.rend(); ++e) {
      add(e->first);
      add(e->second);
    }
  }
  return Md5Hex(all);
}

// Case-insensitive key match; with duplicate keys the first one wins, and nullptr means the key is
// absent.
const std::string* Find(const Section& s, const std::string& key) {
  for (const auto& entry : s.entries)
    if (entry.first.size() == key.size() && StartsWithNoCase(entry.first, key)) return &entry.second;
  return nullptr;
}

// A text field: its hex Unicode form where there is one, else the quoted text.
std::string TextOf(const Section& s, const std::string& key) {
  // The hex Unicode form takes precedence; if it does not decode, the quoted form is used instead,
  // and empty text comes back when neither exists.
  if (const std::string* hex = Find(s, key + "Unicode")) {
    std::string utf8;
    if (FromHexUtf16(*hex, utf8)) return utf8;
  }
  const std::string* value = Find(s, key);
  return value ? Unquoted(*value) : std::string();
}

// The value exactly as written, with any quotes kept; empty when the key is missing.
std::string Field(const Section& s, const std::string& key) {
  const std::string* value = Find(s, key);
  return value ? *value : std::string();
}

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// The fields of a state value ("name|number|category"), at least one.
std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> fields = Split(value, '|');
  // This guarantees f[0] exists, so the writers below can read it without checking.
  if (fields.empty()) fields.emplace_back();
  return fields;
}

std::string Three(long n) {
  char text[24];
  // Zero-padded to at least three digits: 7 gives 007 and 1234 stays 1234.
  std::snprintf(text, sizeof text, "%03ld", n);
  return text;
}

// --- The kinds of data a backup holds -----------------------------------------

// A text entry as the tool writes it: quoted, and in the 8-bit form also as
// hex UTF-16.
void AddText(Section& s, const std::string& key, const std::string& text, bool unicode) {
  // In the Unicode form the whole file is UTF-16 anyway, so only the quoted text is written.
  s.entries.emplace_back(key, Quoted(text));
  if (!unicode) s.entries.emplace_back(key + "Unicode", HexUtf16(text));
}

// One row per kind of data; the order of Kinds() sets the order of the questions in backup,
// restore and addnew.
struct Kind {
  const char* backupNoun;                                     // "Backup phone ...?"
  const char* restoreNoun;                                    // "Restore phone ...?"
  const char* addNoun;                                        // "Add phone ...?"
  // Pairs a section-name prefix in the file with the matching prefix of the phone's state keys.
  std::vector<std::pair<std::string, std::string>> sections;  // section name prefix, state prefix
  // Appends the sections for the phone's entries of this kind.
  void (*write)(const Phone& phone, std::vector<Section>& out, bool unicode);
  // The state key and value for one section, or false when it holds none.
  bool (*read)(const Section& s, const std::string& statePrefix, long index, std::string& key, std::string& value);
};

void WritePhonebook(const Phone& phone, std::vector<Section>& out, bool unicode) {
  // The phone's own memory maps to PhonePBK sections and the SIM to SIMPBK sections.
  for (const auto& [memory, section] : {std::pair<const char*, const char*>{"ME", "PhonePBK"}, {"SM", "SIMPBK"}}) {
    long n = 0;
    for (const auto& [location, value] : Numbered(phone, std::string("memory.") + memory + ".")) {
      const auto f = Fields(value);
      // Sections are numbered by a running count and the real location goes into Location: entries
      // at locations 5 and 12 become PhonePBK001 with Location 005 and PhonePBK002 with Location
      // 012.
      Section s{section + Three(++n), {{"Location", Three(location)}}};
      int entry = 0;
      // Writes EntryNNType for the current slot and returns the EntryNN base, to which the caller
      // adds the field's suffix; the caller advances the slot afterwards.
      const auto type = [&](const char* what) {
        char name[16];
        std::snprintf(name, sizeof name, "Entry%02dType", entry);
        s.entries.emplace_back(name, what);
        std::snprintf(name, sizeof name, "Entry%02d", entry);
        return std::string(name);
      };
      // The number goes first, then the name: "Ann|+123|2" becomes Entry00 NumberGeneral, Entry01
      // Name and Entry02 Category with number 2.
      if (f.size() > 1 && !f[1].empty()) AddText(s, type("NumberGeneral") + "Text", f[1], unicode), ++entry;
      if (!f[0].empty()) AddText(s, type("Name") + "Text", f[0], unicode), ++entry;
      long category = 0;
      // SIM cards keep no categories.
      if (memory == std::string("ME") && f.size() > 2 && Number(f[2], category) && category > 0)
        s.entries.emplace_back(type("Category") + "Number", f[2]);
      out.push_back(std::move(s));
    }
  }
}

bool ReadPhonebook(const Section& s, const std::string& statePrefix, long, std::string& key, std::string& value) {
  long location = 0;
  // Sections whose Location is missing or outside 1 to 500 are skipped.
  if (!Number(Field(s, "Location"), location) || location < 1 || location > 500) return false;
  std::string name, first, last, number, category = "0";
  // All hundred slots are scanned, so gaps in the numbering do no harm.
  for (int entry = 0; entry < 100; ++entry) {
    char base[16];
    std::snprintf(base, sizeof base, "Entry%02d", entry);
    const std::string type = Field(s, std::string(base) + "Type");
    if (type.empty()) continue;
    const std::string text = TextOf(s, std::string(base) + "Text");
    if (type == "Name")
      name = text;
    else if (type == "FirstName")
      first = text;
    else if (type == "LastName")
      last = text;
    else if (StartsWithNoCase(type, "Number") && number.empty())
      number = text;
    else if (type == "Category") {
      long n = 0;
      if (Number(Field(s, std::string(base) + "Number"), n)) category = std::to_string(n);
    }
  }
  // When there is no plain name, one is built from the first and last name and trimmed, so a lone
  // first name loses the joining space.
  if (name.empty()) name = Trim(first + " " + last);
  // The | character separates the state value's fields, so a field that contains it cannot be
  // stored.
  if (name.find('|') != std::string::npos || number.find('|') != std::string::npos) return false;
  key = statePrefix + std::to_string(location);
  value = name + "|" + number + "|" + category;
  // Key and value are set even when both fields are empty, but the false result tells the caller
  // to ignore them.
  return !(name.empty() && number.empty());
}

void WriteCalendar(const Phone& phone, std::vector<Section>& out, bool unicode) {
  long n = 0;
  for (const auto& [location, value] : Numbered(phone, "calendar.")) {
    const auto f = Fields(value);
    // The second field goes through atoll and UtcStamp; a value with one field gets no StartTime.
    const std::string start = f.size() > 1 ? UtcStamp(std::atoll(f[1].c_str())) : std::string();
    // Written Capitalised and read back with Upper, so a stored MEETING round-trips unchanged.
    Section s{"Calendar" + Three(++n), {{"Location", std::to_string(location)}, {"Type", Capitalised(f[0])}}};
    AddText(s, "Text", f.size() > 2 ? f[2] : "", unicode);
    if (!start.empty()) s.entries.emplace_back("StartTime", start);
    out.push_back(std::move(s));
  }
}

bool ReadCalendar(const Section& s, const std::string& statePrefix, long index, std::string& key, std::string& value) {
  long location = 0;
  // A missing or non-positive Location falls back to the section's 1-based position among its
  // kind.
  if (!Number(Field(s, "Location"), location) || location < 1) location = index;
  long long when = 0;
  const std::string text = TextOf(s, "Text"), type = Upper(Field(s, "Type"));
  // A start time that parses and a non-empty type are required; otherwise the section is skipped.
  if (!FromUtcStamp(Field(s, "StartTime"), when) || type.empty() || text.find('|') != std::string::npos ||
      type.find('|') != std::string::npos)
    return false;
  key = statePrefix + std::to_string(location);
  value = type + "|" + std::to_string(when) + "|" + text;
  return true;
}

void WriteTodo(const Phone& phone, std::vector<Section>& out, bool unicode) {
  long n = 0;
  for (const auto& [location, value] : Numbered(phone, "todo.")) {
    const auto f = Fields(value);
    Section s{"TODO" + Three(++n), {{"Location", std::to_string(location)}, {"Type", "Memo"}, {"Priority", f[0]}}};
    AddText(s, "Text", f.size() > 1 ? f[1] : "", unicode);
    out.push_back(std::move(s));
  }
}

bool ReadTodo(const Section& s, const std::string& statePrefix, long index, std::string& key, std::string& value) {
  long location = 0;
  if (!Number(Field(s, "Location"), location) || location < 1) location = index;
  std::string priority = Capitalised(Field(s, "Priority"));
  // Priorities other than High and Low, including a missing one, become Medium.
  if (priority != "High" && priority != "Low") priority = "Medium";
  const std::string text = TextOf(s, "Text");
  // Locations above 20 are rejected.
  if (location > 20 || text.find('|') != std::string::npos) return false;
  key = statePrefix + std::to_string(location);
  value = priority + "|" + text;
  return true;
}

void WriteBookmarks(const Phone& phone, std::vector<Section>& out, bool unicode) {
  long n = 0;
  for (const auto& [location, value] : Numbered(phone, "wapbookmark.")) {
    const auto f = Fields(value);
    // Bookmarks carry no Location; when read back, their position in the file becomes the key.
    Section s{"WAPBookmark" + Three(++n), {}};
    AddText(s, "URL", f.size() > 1 ? f[1] : "", unicode);
    AddText(s, "Title", f[0], unicode);
    out.push_back(std::move(s));
  }
}

bool ReadBookmark(const Section& s, const std::string& statePrefix, long index, std::string& key, std::string& value) {
  const std::string url = TextOf(s, "URL"), title = TextOf(s, "Title");
  // Only the first ten bookmarks are kept; a URL is required, while an empty title is allowed.
  if (index > 10 || url.empty() || title.find('|') != std::string::npos || url.find('|') != std::string::npos)
    return false;
  key = statePrefix + std::to_string(index);
  value = title + "|" + url;
  return true;
}

const std::vector<Kind>& Kinds() {
  // Built once on first use; the phonebook row must come first for addnew's clock question to
  // follow it.
  static const std::vector<Kind> kinds = {
      {"phonebook",
       "phonebook",
       "phonebook entries",
       {{"PhonePBK", "memory.ME."}, {"SIMPBK", "memory.SM."}},
       WritePhonebook,
       ReadPhonebook},
      {"calendar notes", "calendar notes", "calendar notes", {{"Calendar", "calendar."}}, WriteCalendar, ReadCalendar},
      {"todos", "todo", "ToDo", {{"TODO", "todo."}}, WriteTodo, ReadTodo},
      {"WAP bookmarks",
       "WAP bookmarks",
       "WAP bookmarks",
       {{"WAPBookmark", "wapbookmark."}},
       WriteBookmarks,
       ReadBookmark},
  };
  return kinds;
}

std::string Serialise(const std::vector<Section>& sections) {
  // Comment lines that the parser skips; sections are separated by one empty line, and entries use
  // " = ", which parsing trims away.
  std::string text =
      "; This file format was designed for Gammu and is compatible with Gammu+\r\n"
      "; See <http://www.gammu.org> for more info\r\n";
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i) text += "\r\n";
    text += "[" + sections[i].name + "]\r\n";
    for (const auto& [key, value] : sections[i].entries) text += key + " = " + value + "\r\n";
  }
  return text;
}

// The file's text in UTF-8, and whether it was the Unicode form.
bool DecodeFile(const std::string& bytes, std::string& text, bool& unicode) {
  // A byte-order mark in either order marks the Unicode form.
  unicode =
      bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
  if (!unicode) {
    text = bytes;
    return true;
  }
  std::string big = bytes.substr(2);
  // A little-endian file has each byte pair swapped into big-endian before the common decoding.
  if (bytes[0] == '\xFF')
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
  // A decoding failure returns false; callers then have no sections and report the format as
  // unsupported.
  return FromUtf16(big, text);
}

// The tool's -yes: every question answered yes without reading.
void TakeYes(Args& a) {
  // Only the first -yes is removed, so the remaining arguments start with the file name.
  const auto yes = std::find(a.begin(), a.end(), "-yes");
  if (yes == a.end()) return;
  a.erase(yes);
  AnswerAllYes();
}

std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// Reads a backup file of either form into its sections; on failure prints
// the tool's words and sets `code`.
bool LoadBackup(const std::string& path, std::vector<Section>& sections, bool& unicode, int& code) {
  std::string bytes, text;
  if (!ReadFile(path, bytes)) {
    code = CannotOpen();
    return false;
  }
  // The file must contain a section named exactly Backup, matched with case; undecodable text
  // fails the same way.
  if (DecodeFile(bytes, text, unicode)) sections = ParseSections(text);
  if (std::none_of(sections.begin(), sections.end(), [](const Section& s) { return s.name == "Backup"; })) {
    std::cout << "File format not supported by Gammu.\n";
    code = kFormatNotSupportedStatus;
    return false;
  }
  return true;
}

// --- vCard 2.1 and iCalendar 2.0, as the tool's convertbackup writes them ----

bool NeedsEncoding(const std::string& text) {
  // Deliberately leaves = out: a text with = but nothing else is written plain, while
  // QuotedPrintable escapes = only once encoding has been chosen.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\n' || c == '\r'; });
}

// Bytes beyond ASCII, line ends and "=" as "=XX".
std::string QuotedPrintable(const std::string& text) {
  std::string out;
  char hex[4];
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    // For example, é in UTF-8 becomes =C3=A9, and a=b inside encoded text becomes a=3Db.
    if (b >= 0x80 || c == '\n' || c == '\r' || c == '=') {
      std::snprintf(hex, sizeof hex, "=%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// "NAME:text", or with the charset and encoding named where the text needs them.
std::string VcardLine(const std::string& name, const std::string& text) {
  if (!NeedsEncoding(text)) return name + ":" + text + "\r\n";
  return name + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + QuotedPrintable(text) + "\r\n";
}

// The tool's entries of one contact, in their order, as (type, location, text).
struct ContactEntry {
  // location holds the entry's Location field, such as Work or Home, as written.
  std::string type, location, text;
  // Stays 0 when the entry has no parsable Number field.
  long number = 0;
};
// Entries in slot order, skipping empty slots among the hundred.
std::vector<ContactEntry> ContactEntries(const Section& s) {
  std::vector<ContactEntry> entries;
  for (int entry = 0; entry < 100; ++entry) {
    char base[16];
    std::snprintf(base, sizeof base, "Entry%02d", entry);
    const std::string type = Field(s, std::string(base) + "Type");
    if (type.empty()) continue;
    ContactEntry e{type, Field(s, std::string(base) + "Location"), TextOf(s, std::string(base) + "Text")};
    Number(Field(s, std::string(base) + "Number"), e.number);
    entries.push_back(e);
  }
  return entries;
}

std::string Vcard(const Section& s, const char* memory) {
  long location = 0;
  // A missing Location leaves 0 in X-GAMMU-LOCATION.
  Number(Field(s, "Location"), location);
  std::string out = "BEGIN:VCARD\r\nVERSION:2.1\r\nX-GAMMU-LOCATION:" + std::to_string(location) +
                    "\r\nX-GAMMU-MEMORY:" + memory + "\r\n";
  const std::vector<ContactEntry> entries = ContactEntries(s);
  // The preferred number is the first general one, else the first of all.
  std::size_t preferred = entries.size();
  // entries.size() stands for "none chosen yet", so the second loop runs only if no general number
  // exists. With Mobile then General, index 1 is preferred; with Mobile then Work, index 0.
  for (std::size_t i = 0; i < entries.size() && preferred == entries.size(); ++i)
    if (entries[i].type == "NumberGeneral") preferred = i;
  for (std::size_t i = 0; i < entries.size() && preferred == entries.size(); ++i)
    if (entries[i].type.rfind("Number", 0) == 0) preferred = i;
  std::string first, last;
  bool split = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ContactEntry& e = entries[i];
    if (e.type.rfind("Number", 0) == 0) {
      static const std::map<std::string, std::string> kinds = {{"NumberMobile", "CELL"},
                                                               {"NumberWork", "WORK"},
                                                               {"NumberHome", "HOME"},
                                                               {"NumberFax", "FAX"},
                                                               {"NumberPager", "PAGER"}};
      std::string kind = kinds.count(e.type) ? kinds.at(e.type) : "";
      // A general number takes its kind from Location; any other location gives a plain TEL.
      if (e.type == "NumberGeneral") kind = e.location == "Work" ? "WORK" : e.location == "Home" ? "HOME" : "";
      std::string name = "TEL";
      if (i == preferred) name += ";PREF";
      if (!kind.empty()) name += ";" + kind;
      out += VcardLine(name, e.text);
    } else if (e.type == "FormalName") {
      out += VcardLine("FN", e.text);
    } else if (e.type == "Name") {
      out += VcardLine("N", e.text);
    } else if (e.type == "FirstName") {
      first = e.text, split = true;
    } else if (e.type == "LastName") {
      last = e.text, split = true;
    } else if (e.type.rfind("Email", 0) == 0) {
      out += VcardLine("EMAIL", e.text);
    } else if (e.type == "Note") {
      out += VcardLine("NOTE", e.text);
    } else if (e.type == "URL") {
      out += VcardLine("URL", e.text);
    }
  }
  // The split name is written last, after all entries: FirstName Ann and LastName Lee give
  // N:Lee;Ann.
  if (split) out += VcardLine("N", last + ";" + first);
  // An empty line follows each card.
  return out + "END:VCARD\r\n\r\n";
}

// A text as the tool writes it into iCalendar: encoded without naming it.
std::string IcalText(const std::string& name, const std::string& text) {
  // The encoding is applied without the parameters that vCard gets, as the tool's output has it.
  return name + ":" + (NeedsEncoding(text) ? QuotedPrintable(text) : text) + "\r\n";
}

std::string Event(const Section& s, long index) {
  static const std::map<std::string, std::string> categories = {{"Meeting", "MEETING"},
                                                                {"Reminder", "DATE"},
                                                                {"Birthday", "ANNIVERSARY"},
                                                                {"Call", "PHONE CALL"},
                                                                {"Memo", "MISCELLANEOUS"}};
  const std::string type = Capitalised(Field(s, "Type"));
  std::string out = "BEGIN:VEVENT\r\nUID:calendar-" + std::to_string(index) + "\r\nSTATUS:CONFIRMED\r\n";
  // Unknown or missing types fall back to MISCELLANEOUS.
  out += "CATEGORIES:" + (categories.count(type) ? categories.at(type) : std::string("MISCELLANEOUS")) + "\r\n";
  out += IcalText("SUMMARY", TextOf(s, "Text"));
  const std::string place = TextOf(s, "EventLocation");
  if (!place.empty()) out += IcalText("LOCATION", place);
  const std::string start = Field(s, "StartTime");
  // A birthday keeps only the first eight characters of its start time as a date value.
  if (type == "Birthday")
    out += "DTSTART;VALUE=DATE:" + start.substr(0, 8) + "\r\n";
  else if (!start.empty())
    out += "DTSTART:" + start + "\r\n";
  const std::string stop = Field(s, "StopTime");
  if (!stop.empty()) out += "DTEND:" + stop + "\r\n";
  const std::string alarm = Field(s, "ToneAlarm");
  long long at = 0, begins = 0;
  // The alarm is written only when both it and the start time parse.
  if (!alarm.empty() && FromUtcStamp(alarm, at) && FromUtcStamp(start, begins)) {
    out += "AALARM:" + alarm + "\r\n";
    // Minutes before the start, truncated: a start at 10:00 with the alarm at 9:45 gives 15.
    const long long minutes = (begins - at) / 60;
    out += "X-MOZILLA-ALARM-DEFAULT-UNITS:minutes\r\nX-MOZILLA-ALARM-DEFAULT-LENGTH:" + std::to_string(minutes) +
           "\r\nBEGIN:VALARM\r\nTRIGGER;VALUE=DURATION\r\n :-PT" + std::to_string(minutes) + "M\r\nEND:VALARM\r\n";
  }
  if (type == "Birthday") out += "X-MOZILLA-RECUR-DEFAULT-UNITS:years\r\n";
  return out + "END:VEVENT\r\n\r\n";
}

std::string Todo(const Section& s, long index) {
  // The tool turns the priority round: its High is 9.
  const std::string priority = Capitalised(Field(s, "Priority"));
  std::string out = "BEGIN:VTODO\r\nUID:calendar-" + std::to_string(index) + "\r\nSTATUS:CONFIRMED\r\n";
  // Any priority other than High or Low is written as 5.
  out += std::string("PRIORITY:") + (priority == "High" ? "9" : priority == "Low" ? "1" : "5") + "\r\n";
  out += "CATEGORIES:MISCELLANEOUS\r\n" + IcalText("SUMMARY", TextOf(s, "Text"));
  if (Lower(Field(s, "Completed")) == "yes") out += "STATUS:COMPLETED\r\nPERCENT-COMPLETE:100\r\n";
  return out + "END:VTODO\r\n\r\n";
}

}  // namespace

int Backup(const Args& given) {
  Args a = given;
  // -yes must be removed before a[0] is taken as the file name.
  TakeYes(a);
  if (a.empty()) return Error("missing backup file name.");
  const Answer unicode = Ask("Use Unicode subformat of backup file?");
  // Ending the input at any question returns without writing a file.
  if (unicode == Answer::kEndOfInput) return kEndOfInputStatus;
  std::vector<const Kind*> chosen;
  // Every kind is asked about before anything is written, in the order of Kinds().
  for (const Kind& kind : Kinds()) {
    const Answer answer = Ask(std::string("Backup phone ") + kind.backupNoun + "?");
    if (answer == Answer::kEndOfInput) return kEndOfInputStatus;
    if (answer == Answer::kYes) chosen.push_back(&kind);
  }
  const bool wide = unicode == Answer::kYes;
  Phone phone;
  // About the phone, as the tool writes it: the identity it answers with.
  std::vector<Section> sections = {
      {"Backup",
       {{"IMEI", Quoted(phone.Get("identity.imei"))},
        {"Phone", Quoted(phone.Get("identity.manufacturer") + " " + phone.Get("identity.model") + " " +
                         phone.Get("identity.firmware"))},
        {"Creator", Quoted(kSimulatorName)},
        {"DateTime", UtcStamp(std::time(nullptr))},
        {"Format", "1.05"}}}};
  for (const Kind* kind : chosen) {
    std::cout << "Checking phone " << kind->backupNoun << "\n";
    // Each chosen kind appends its sections after the Backup section, in the order the kinds were
    // asked.
    kind->write(phone, sections, wide);
  }
  // The sum is taken before the checksum section exists and in the form chosen, matching how
  // Restore recomputes it.
  const std::string sum = Checksum(sections, wide);
  std::string text = Serialise(sections) + "\r\n[Checksum]\r\nMD5=" + sum + "\r\n";
  // The byte-order mark comes first and the whole text, checksum section included, is converted.
  if (wide) text = "\xFE\xFF" + Utf16Be(text);
  if (!WriteFile(a[0], text)) return Error("cannot write backup file \"" + a[0] + "\".", kCannotOpenStatus);
  return 0;
}

int Restore(const Args& a) {
  if (a.empty()) return Error("missing backup file name.");
  std::string bytes, text;
  bool unicode = false;
  if (!ReadFile(a[0], bytes)) return CannotOpen();
  // A file that does not decode gives no sections and so counts as not a backup.
  const std::vector<Section> sections = DecodeFile(bytes, text, unicode) ? ParseSections(text) : std::vector<Section>{};
  const bool isBackup = !sections.empty() && std::any_of(sections.begin(), sections.end(),
                                                         [](const Section& s) { return s.name == "Backup"; });
  if (!isBackup) {
    std::cout << "File format not supported by Gammu.\n";
    return kFormatNotSupportedStatus;
  }
  std::cout << "Please note that restoring data will cause existing data in phone to be deleted.\n"
               "Use addnew command if you just want to add some entries to your phone.\n";
  // Only the first checksum section is checked; a file without one is restored with no check at
  // all.
  for (const Section& s : sections) {
    if (!StartsWithNoCase(s.name, "Checksum")) continue;
    const std::string original = Field(s, "MD5"), now = Checksum(sections, unicode);
    if (original == now) break;
    const Answer go =
        Ask("Checksum in backup file do not match (original: " + original + ", new: " + now + "). Continue?");
    if (go == Answer::kEndOfInput) return kEndOfInputStatus;
    // Any answer but yes stops the restore with status 0 and nothing changed.
    if (go != Answer::kYes) return 0;
    break;
  }
  // Only the end of input matters here; yes and no both go on.
  if (Ask("Do you want to set phone date/time? (NOTE: in some phones it's required to correctly restore "
          "calendar notes and other items)") == Answer::kEndOfInput)
    return kEndOfInputStatus;

  Phone phone;
  for (const Kind& kind : Kinds()) {
    // What the file holds of this kind; nothing of it, no question.
    std::vector<std::pair<std::string, std::string>> entries;
    // Positions are counted per state prefix, so PhonePBK and SIMPBK sections are numbered apart,
    // and sections that read rejects still take a position.
    std::map<std::string, long> counts;
    bool present = false;
    for (const Section& s : sections)
      for (const auto& [sectionPrefix, statePrefix] : kind.sections) {
        if (!StartsWithNoCase(s.name, sectionPrefix)) continue;
        present = true;
        std::string key, value;
        if (kind.read(s, statePrefix, ++counts[statePrefix], key, value)) entries.emplace_back(key, value);
      }
    // A kind with no sections is not asked about; one whose sections were all rejected is still
    // asked, showing 0 entries.
    if (!present) continue;
    std::cout << entries.size() << " entries in backup file\n";
    const Answer answer = Ask(std::string("Restore phone ") + kind.restoreNoun + "?");
    if (answer == Answer::kEndOfInput) return kEndOfInputStatus;
    if (answer != Answer::kYes) continue;
    // Every prefix of the kind is cleared first, so restoring the phonebook empties both memories
    // even when the file holds only one of them.
    for (const auto& [sectionPrefix, statePrefix] : kind.sections) phone.EraseWith(statePrefix);
    for (const auto& [key, value] : entries) phone.Set(key, value);
  }
  // Saved once at the end; kinds answered no keep their existing data.
  phone.Save();
  return 0;
}

}  // namespace sim

namespace sim {

int AddNew(const Args& given) {
  Args a = given;
  TakeYes(a);
  std::string memory;
  const auto option = std::find(a.begin(), a.end(), "-memory");
  if (option != a.end()) {
    // -memory must be followed by ME or SM; both words are then removed from the arguments.
    if (option + 1 == a.end() || (option[1] != "ME" && option[1] != "SM")) return Error("memory must be ME or SM.");
    memory = option[1];
    a.erase(option, option + 2);
  }
  // After -yes and -memory are taken out, exactly the file name must remain.
  if (a.size() != 1) return Error("addnew takes one file (and -yes, -memory ME|SM).");
  std::vector<Section> sections;
  bool unicode = false;
  int code = 0;
  if (!LoadBackup(a[0], sections, unicode, code)) return code;
  // About the backup first, as the tool shows it.
  for (const Section& s : sections) {
    if (s.name != "Backup") continue;
    long long when = 0;
    // The time of backup is shown only when DateTime parses.
    if (FromUtcStamp(Field(s, "DateTime"), when))
      std::cout << "Time of backup       : " << FormatTime(when, "%a %b %d %H:%M:%S %Y") << "\n";
    for (const auto& [key, label] : {std::pair<const char*, const char*>{"Phone", "Phone                : "},
                                     {"IMEI", "IMEI                 : "},
                                     {"Creator", "File created by      : "}})
      if (Find(s, key)) std::cout << label << "\"" << TextOf(s, key) << "\"\n";
  }
  Phone phone;
  // The clock question is asked at most once, and clockAsked records that.
  bool clockAsked = false;
  const auto askClock = [&] {
    clockAsked = true;
    return Ask("Do you want to set phone date/time? (NOTE: in some phones it's required to correctly restore "
               "calendar notes and other items)") != Answer::kEndOfInput;
  };
  for (const Kind& kind : Kinds()) {
    // The tool asks about the phone's and the SIM's phonebook apart, then the clock.
    if (!clockAsked && std::string(kind.addNoun) != "phonebook entries" && !askClock()) return kEndOfInputStatus;
    for (const auto& [sectionPrefix, statePrefix] : kind.sections) {
      std::vector<std::string> values;
      // The position counts only this prefix's sections, whether read accepts them or not.
      long index = 0;
      for (const Section& s : sections) {
        std::string key, value;
        if (StartsWithNoCase(s.name, sectionPrefix) && kind.read(s, statePrefix, ++index, key, value))
          values.push_back(value);
      }
      if (values.empty()) continue;
      const bool sim = sectionPrefix == "SIMPBK";
      std::cerr << values.size() << " entries in backup file\n";
      const Answer answer =
          Ask(std::string("Add ") + (sim ? "SIM phonebook entries" : std::string("phone ") + kind.addNoun) + "?");
      if (answer == Answer::kEndOfInput) return kEndOfInputStatus;
      if (answer != Answer::kYes) continue;
      // With -memory, both phonebooks go to that one memory: under -memory SM, PhonePBK entries
      // land in memory.SM.; other kinds keep their prefix.
      const std::string prefix =
          statePrefix.rfind("memory.", 0) == 0 && !memory.empty() ? "memory." + memory + "." : statePrefix;
      // Each entry at the first free location of its memory or list.
      for (const std::string& value : values) {
        // An empty value marks a free location, and each Set fills one before the next search:
        // with 1, 2 and 4 taken, two entries go to 3 and 5.
        long location = 1;
        while (!phone.Get(prefix + std::to_string(location)).empty()) ++location;
        phone.Set(prefix + std::to_string(location), value);
      }
    }
  }
  if (!clockAsked && !askClock()) return kEndOfInputStatus;
  phone.Save();
  return 0;
}

int ConvertBackup(const Args& a) {
  if (a.size() != 2) return Error("convertbackup takes a source and a target file.");
  std::vector<Section> sections;
  bool unicode = false;
  int code = 0;
  if (!LoadBackup(a[0], sections, unicode, code)) return code;
  // The format goes by the target's name, its extension found anywhere in it.
  const std::string target = Lower(a[1]);
  std::string out;
  if (target.find(".vcf") != std::string::npos) {
    for (const Section& s : sections) {
      // Phone and SIM contacts go into one file, told apart by X-GAMMU-MEMORY.
      if (StartsWithNoCase(s.name, "PhonePBK")) out += Vcard(s, "ME");
      if (StartsWithNoCase(s.name, "SIMPBK")) out += Vcard(s, "SM");
    }
  } else if (target.find(".ics") != std::string::npos) {
    out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n\r\n";
    long events = 0, todos = 0;
    for (const Section& s : sections)
      if (StartsWithNoCase(s.name, "Calendar")) out += Event(s, ++events);
    for (const Section& s : sections)
      if (StartsWithNoCase(s.name, "TODO")) out += Todo(s, ++todos);
    out += "END:VCALENDAR\r\n";
  } else if (target.find(".vcs") != std::string::npos || target.find(".ldif") != std::string::npos ||
             target.find(".lmb") != std::string::npos) {
    return Error("the simulator converts backups to .vcf, .ics and the tool's own format only.",
                 kFormatNotSupportedStatus);
  } else {
    // The tool's own format, in its 8-bit form, with a checksum of its own.
    std::vector<Section> kept;
    // The old checksum section is dropped and a new one is computed over the rest in the 8-bit
    // form; entries are copied as read, so a Unicode source gains no hex forms.
    for (const Section& s : sections)
      if (!StartsWithNoCase(s.name, "Checksum")) kept.push_back(s);
    out = Serialise(kept) + "\r\n[Checksum]\r\nMD5=" + Checksum(kept, false) + "\r\n";
  }
  // Failing to write gives the cannot-open status.
  if (!WriteFile(a[1], out)) return Error("cannot write \"" + a[1] + "\".", kCannotOpenStatus);
  return 0;
}

}  // namespace sim
