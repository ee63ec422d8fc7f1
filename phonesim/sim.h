#pragma once
// Shared pieces of the phone simulator: arguments, errors, files, the
// emulated phone's state and the command tables of each area.
#include <initializer_list>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

using Args = std::vector<std::string>;
using Command = int (*)(const Args&);
using Commands = std::map<std::string, Command>;

// An environment variable's value, or nullptr when unset or empty.
const char* Env(const char* name);

// Backslash, tab, line feed, carriage return and other control bytes
// escaped so that a value fits on one line of a text file; and back.
std::string Escape(const std::string& bytes);
std::string Unescape(const std::string& text);

// `text` without blanks, tabs and line ends around it.
std::string Trim(const std::string& text);
// The pieces of `text` between `separator`s (none for an empty text).
std::vector<std::string> Split(const std::string& text, char separator);
// The first letter upper case, the rest lower: "MEETING" gives "Meeting".
std::string Capitalised(std::string word);

// The tool's exit statuses: 100 and its error number, 2 for bad usage.
constexpr int kBadUsageStatus = 2;
constexpr int kNotSupportedStatus = 121;
constexpr int kEmptyStatus = 122;
constexpr int kSecurityErrorStatus = 123;
constexpr int kInvalidLocationStatus = 124;
constexpr int kCannotOpenStatus = 128;
constexpr int kFormatNotSupportedStatus = 136;

// Prints "Error: message" as one line on standard output; returns `status`.
int Error(const std::string& message, int status = kBadUsageStatus);
// The tool's line for a file it cannot open; returns its status.
int CannotOpen();

// A whole number made of digits only.
bool Number(const std::string& text, long& value);
// Reads START [STOP] from the first arguments: 1 <= START <= STOP <= count.
// On failure prints the error and sets `code`.
bool Range(const Args& args, std::size_t first, long count, long& from, long& to, int& code);
// Reads the range as Range does and calls `show` for each location in it;
// returns the exit status.
int EachLocation(const Args& args, std::size_t first, long count, const std::function<void(long)>& show);

bool ReadFile(const std::string& path, std::string& bytes);
// Writes a new file beside the target and renames it over: a reader never
// sees half a file.
bool WriteFile(const std::string& path, const std::string& bytes);

// What --sendsms read from standard input (main reads it before logging).
std::string& StandardInput();

// The demo's settings: the simulator's phone is reached at the device
// `phonesim` (whatever the connection and model). No device node or folder
// has that name, so settings written from the simulator's answer reach no
// real phone; and the simulator answers for no other device, so it never
// plays a phone on a real device or folder.
constexpr const char* kOwnDevice = "phonesim";
// The line --identify adds to say that no phone answered but the stand-in.
// The tool prints no such line: the program reads it to refuse keeping
// settings that only the simulator answered to.
constexpr const char* kStandInLine = "Stand-in             : Quorvel phone simulator, no phone connected";

// The device named by the configuration file given with -c; empty without
// one (the phone then calls itself by kOwnDevice).
std::string& ConfiguredDevice();
// Reads the device of the section the tool reads from the file given with
// -c. A file that cannot be read gets the tool's two warnings on standard
// output, and no device; returns false then.
bool ReadConfiguration(const std::string& path);
// Opens the configured device as the tool would: 0 when the phone answers
// (the device is kOwnDevice), else the tool's line for a missing device
// (104), a refused one (106: the device cannot be read and written, or
// PHONESIM_DEVICE_DENIED is set) or a silent one (114:
// PHONESIM_DEVICE_SILENT), printed, and its status; any other device gets
// one line in the simulator's words saying it has no phone there (1).
int OpenDevice();
// What gammu-detect prints here: the simulator's own phone (kOwnDevice),
// or nothing with PHONESIM_DETECT_NONE set. Returns the exit status.
int Detect();

std::string FormatTime(long long when, const char* format);

// The tool's yes/no question on standard error, answered by one line of
// standard input: "yes", "no", "ALL" (yes from now on), "ONLY" (yes, then
// no from now on) or "NONE" (no from now on). Once an answer holds for
// every later question, later questions say so instead of asking.
enum class Answer { kYes, kNo, kEndOfInput };
Answer Ask(const std::string& question);
// Every later question answered yes without reading, as the tool's -yes does.
void AnswerAllYes();
// The exit status with which the tool ends at end of input.
constexpr int kEndOfInputStatus = 3;

// One line of standard input without its line end; false at end of input.
bool ReadInputLine(std::string& line);

// The emulated phone: one text file of "key<TAB>value" lines in the state
// folder, seeded on first use, replaced atomically on Save.
class Phone {
 public:
  Phone();

  std::string Get(const std::string& key) const;
  long GetNumber(const std::string& key) const;
  void Set(const std::string& key, const std::string& value);
  void Erase(const std::string& key);
  // Every key that starts with `prefix`, with its value.
  std::map<std::string, std::string> With(const std::string& prefix) const;
  void EraseWith(const std::string& prefix);
  // Puts back the seed's values of every key starting with one of `prefixes`.
  void Reseed(const std::vector<std::string>& prefixes);
  void Save() const;

 private:
  std::string path_;
  std::map<std::string, std::string> state_;
};

std::string StateDir();
std::map<std::string, std::string> Seed();

// Messages, each as the phone keeps it ("number", "time", "text", "state",
// "folder", "flags"), in the tool's SMS backup format, and back.
std::string ToSmsBackup(const std::vector<std::map<std::string, std::string>>& messages);
bool FromSmsBackup(const std::string& text, std::vector<std::map<std::string, std::string>>& messages);

// Text as the tool's files carry it. UTF-8 to UTF-16 code units (a byte
// that starts no valid sequence stands for U+FFFD) and back (a lone
// surrogate too); as bytes, big end first; as hexadecimal digits, four a
// unit ("0048006F").
std::vector<unsigned> Utf16Units(const std::string& text);
std::string Utf8OfUnits(const std::vector<unsigned>& units);
std::string Utf16Be(const std::string& text);
// Appends the UTF-8 of big-endian UTF-16 bytes to `out`; false when their
// count is odd.
bool FromUtf16(const std::string& in, std::string& out);
std::string HexOfUnits(const std::vector<unsigned>& units);
std::string HexUtf16(const std::string& text);
// False when `hex` is no such text (not four hexadecimal digits a unit).
bool FromHexUtf16(const std::string& hex, std::string& text);

// Backups of the phone's data in the tool's text backup format, and
// restoring them.
int Backup(const Args& args);
int Restore(const Args& args);
// Adds the entries of a backup at free locations, deleting nothing.
int AddNew(const Args& args);
// Writes a backup of phone data as vCard, iCalendar or the tool's format.
int ConvertBackup(const Args& args);

// What the simulator says it is (--version, the creator of its backups).
constexpr const char* kSimulatorName = "Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)";

// A moment as the tool's files write it, in UTC ("20261215T100000Z"), and
// back (a final "Z" or not); false for no such moment.
std::string UtcStamp(long long when);
bool FromUtcStamp(const std::string& text, long long& when);

// The numbered entries under `prefix` ("todo." gives todo.1, todo.2, ...),
// in the order of their numbers.
std::map<long, std::string> Numbered(const Phone& phone, const std::string& prefix);

// Every command of the simulator, by its option.
const Commands& AllCommands();

void AddSettingsCommands(Commands& commands);
void AddDataCommands(Commands& commands);
void AddLogoCommands(Commands& commands);
void AddRingtoneCommands(Commands& commands);
void AddStateCommands(Commands& commands);

}  // namespace sim
