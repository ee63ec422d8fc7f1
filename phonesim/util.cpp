/*
 * Small helpers shared by the simulator's commands: environment lookup, one-line escaping, text
 * splitting, number and location-range parsing, whole-file reading and replacing, the tool's error
 * lines, time formatting, and the yes/no prompt. The prompt keeps one piece of state for the run,
 * `always`: once an answer fixes every later question, Ask stops reading input. AnswerAllYes sets
 * the same state. ReadInputLine is the one reader of answer lines, and LogAnswer records each
 * answer read after the call's own log record.
 */
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/ini_line.h"
#include "sim.h"

namespace sim {

// An empty value counts as unset, so callers need test only for nullptr.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Any other control byte, and DEL, becomes four characters: byte 0x01 gives "\x01", which
        // Unescape turns back into the byte.
        if (c < 0x20 || c == 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it is rather than read as an escape.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 't')
      out += '\t';
    else if (c == 'n')
      out += '\n';
    else if (c == 'r')
      out += '\r';
    else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Trim(const std::string& text) { return std::string(quorvel::common::TrimBlanks(text)); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, separator)) pieces.push_back(piece);
  // std::getline yields no piece after a final separator, so it is added here: "a,b," gives "a",
  // "b" and "", and "," gives two empty pieces.
  if (!text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

std::string Capitalised(std::string word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    word[i] = static_cast<char>(i ? std::tolower(static_cast<unsigned char>(word[i]))
                                  : std::toupper(static_cast<unsigned char>(word[i])));
  return word;
}

int Error(const std::string& message, int status) {
  std::cout << "Error: " << message << "\n";
  return status;
}

int CannotOpen() {
  std::cout << "Can not open specified file.\n";
  return kCannotOpenStatus;
}

bool Number(const std::string& text, long& value) {
  // At most nine digits, so the value always fits in a long and std::stol cannot throw; a sign or
  // blank is refused.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stol(text);
  return true;
}

bool Range(const Args& args, std::size_t first, long count, long& from, long& to, int& code) {
  if (args.size() <= first) {
    code = Error("missing location (start [stop]).");
    return false;
  }
  if (!Number(args[first], from) || (args.size() > first + 1 && !Number(args[first + 1], to))) {
    code = Error("location must be a number.");
    return false;
  }
  // With START alone, the range is that one location: {"3"} with count 10 gives 3 to 3, while
  // {"5", "2"} fails with status 124 because STOP is below START.
  if (args.size() <= first + 1) to = from;
  if (from < 1 || to < from || to > count) {
    code = Error("empty location or out of range (1-" + std::to_string(count) + ").", kInvalidLocationStatus);
    return false;
  }
  return true;
}

int EachLocation(const Args& args, std::size_t first, long count, const std::function<void(long)>& show) {
  long from = 0, to = 0;
  int code = 0;
  if (!Range(args, first, count, from, to, code)) return code;
  for (long location = from; location <= to; ++location) show(location);
  return 0;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // The process id in the temporary name keeps two runs writing the same file from sharing one
  // temporary file.
  const std::string tmp = path + ".part" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  // std::rename replaces an existing target in one step on POSIX; on failure the temporary file is
  // removed and the target is left untouched.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::string& StandardInput() {
  static std::string input;
  return input;
}

std::string& ConfiguredDevice() {
  static std::string device;
  return device;
}

std::string FormatTime(long long when, const char* format) {
  const std::time_t t = static_cast<std::time_t>(when);
  char text[64];
  const std::tm* local = std::localtime(&t);
  // A time beyond what the calendar can show (a corrupt entry) says so.
  if (!local || std::strftime(text, sizeof text, format, local) == 0) return "(invalid time)";
  return text;
}

}  // namespace sim

namespace sim {

bool ReadInputLine(std::string& line) {
  if (!std::getline(std::cin, line)) return false;
  // A carriage return is dropped so that CRLF input gives the same answers as LF input.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

namespace {

// Each answer read is added to the log after its call's record.
void LogAnswer(const std::string& answer) {
  const char* path = Env("PHONESIM_LOG");
  if (!path) return;
  const std::string line = "answer\t" + Escape(answer) + "\n";
  if (FILE* log = std::fopen(path, "ab")) {
    std::fwrite(line.data(), 1, line.size(), log);
    std::fclose(log);
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

namespace {
enum { kAsk, kAlwaysYes, kAlwaysNo };
int always = kAsk;
}  // namespace

void AnswerAllYes() { always = kAlwaysYes; }

Answer Ask(const std::string& question) {
  const std::string asked = question + " (yes/no/ALL/ONLY/NONE) ";
  // With an answer fixed, the question and its forced answer are still printed so the transcript
  // shows them.
  if (always != kAsk) {
    std::cerr << asked << (always == kAlwaysYes ? "YES (always)\n" : "NO (always)\n") << std::flush;
    return always == kAlwaysYes ? Answer::kYes : Answer::kNo;
  }
  for (;;) {
    std::cerr << asked << std::flush;
    std::string line;
    if (!ReadInputLine(line)) return Answer::kEndOfInput;
    // Every line read is logged, including ones that match no answer.
    LogAnswer(line);
    const std::string word = Lower(line);
    if (word == "yes" || word == "y") return Answer::kYes;
    if (word == "no" || word == "n") return Answer::kNo;
    // Matching ignores case; "ALL" answers yes and fixes yes, "ONLY" answers yes but fixes no,
    // "NONE" fixes no. Any other word asks the question again.
    if (word == "all") always = kAlwaysYes;
    if (word == "only" || word == "none") always = kAlwaysNo;
    if (word == "all" || word == "only") return Answer::kYes;
    if (word == "none") return Answer::kNo;
  }
}

}  // namespace sim
