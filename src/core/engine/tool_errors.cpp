/*
 * Collects the tool's standard error byte by byte into a pending line, and hands each line ended
 * by a line feed or carriage return to EndLine. EndLine records the last non-blank line, the first
 * shell complaint and a short window of recent lines. Add cuts an endless pending line so the kept
 * text stays bounded. Latest, ShellComplaint and RecentLine read that state and also look at the
 * text still pending. ParseQuestion and AnswerCaption work only on the strings given to them.
 */
#include "core/engine/tool_errors.h"

#include <cctype>

namespace quorvel {

namespace {

// A tool may write for ever without a line end ("Reading: ****..."); only
// the end of it can matter.
constexpr std::size_t kKeptBytes = 64 * 1024;
// Latest returns at most this many bytes, however long the line it shows.
constexpr std::size_t kShownBytes = 512;

// The last `most` bytes, starting at a character of UTF-8 where there is one.
std::string Tail(const std::string& text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t from = text.size() - most;
  // Skips at most three UTF-8 continuation bytes (10xxxxxx), the most a character has after its
  // lead byte, so the tail never starts inside a character; cutting at the second byte of a
  // three-byte character skips two bytes, and the result may be shorter than `most`.
  for (int i = 0; i < 3 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80; ++i) ++from;
  return text.substr(from);
}

// Only spaces and tabs count as blank, and an empty string is blank too.
bool Blank(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

constexpr const char* kShellName = "/bin/sh: ";
// RecentLine searches these ended lines plus the pending text.
constexpr std::size_t kRecentLines = 4;

// "/bin/sh: 1: cannot create x: No such file" -> "cannot create x: No such file".
std::string ShellMessage(const std::string& line) {
  // Callers check that the line starts with kShellName before calling this.
  std::string message = line.substr(std::string(kShellName).size());
  std::size_t digits = 0;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') ++digits;
  // The number goes only when the digits are followed by ": ", so "/bin/sh: 12abc" keeps "12abc".
  if (digits > 0 && message.compare(digits, 2, ": ") == 0) message.erase(0, digits + 2);
  return message;
}

}  // namespace

void ToolErrorText::EndLine() {
  // A blank line leaves lastLine_ alone, so Latest keeps the last line that had words.
  if (!Blank(pending_)) lastLine_ = pending_;
  // Only the first shell line is kept; later ones are ignored.
  if (shellMessage_.empty() && pending_.rfind(kShellName, 0) == 0) shellMessage_ = ShellMessage(pending_);
  // Ended lines are stored cut to 256 bytes, so a longer text can match only the pending line.
  recent_.push_back(pending_.substr(0, 256));
  if (recent_.size() > kRecentLines) recent_.erase(recent_.begin());
  pending_.clear();
}

std::string ToolErrorText::ShellComplaint() const {
  if (shellMessage_.empty() && pending_.rfind(kShellName, 0) == 0) return ShellMessage(pending_);
  return shellMessage_;
}

bool ToolErrorText::RecentLine(const std::string& text) const {
  for (const std::string& line : recent_)
    if (line == text) return true;
  return pending_ == text;
}

void ToolErrorText::Add(const std::string& bytes) {
  for (char c : bytes) {
    // A CR LF pair ends two lines, the second empty: that empty line enters recent_ and pushes one
    // real line out of the window.
    if (c == '\n' || c == '\r') {
      EndLine();
    } else {
      pending_ += c;
    }
  }
  // The size is checked once per Add, so pending_ may pass 64 KiB within one call; it is then cut
  // to its last 32 KiB.
  if (pending_.size() > kKeptBytes) pending_ = Tail(pending_, kKeptBytes / 2);
}

// Right after a line end the pending text is blank, so the last ended line is shown instead.
std::string ToolErrorText::Latest() const { return Tail(Blank(pending_) ? lastLine_ : pending_, kShownBytes); }

std::optional<ToolQuestion> ParseQuestion(const std::string& pending) {
  std::size_t end = pending.size();
  while (end > 0 && (pending[end - 1] == ' ' || pending[end - 1] == '?')) --end;
  if (end == 0 || pending[end - 1] != ')') return std::nullopt;
  // The last "(" before the closing one opens the list, so earlier parentheses in the text are not
  // read.
  const std::size_t open = pending.rfind('(', end - 1);
  if (open == std::string::npos) return std::nullopt;
  const std::string list = pending.substr(open + 1, end - 1 - open - 1);
  ToolQuestion question;
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = list.find('/', from);
    const std::string word = list.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    // An empty word, as in "(yes//no)" or "()", or a word holding a blank, tab or parenthesis
    // means the text is no question.
    if (word.empty() || word.find_first_of(" ()\t") != std::string::npos) return std::nullopt;
    question.answers.push_back(word);
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  // A single word offers no choice, so "(yes)" is not a question.
  if (question.answers.size() < 2) return std::nullopt;
  // The question's own words: from the start of what is pending, blanks
  // around it trimmed.
  std::size_t first = 0, last = pending.size();
  while (first < last && pending[first] == ' ') ++first;
  while (last > first && pending[last - 1] == ' ') --last;
  // The text keeps the answer list and any trailing "?"; only spaces are trimmed, not tabs.
  question.text = pending.substr(first, last - first);
  return question;
}

std::string AnswerCaption(const std::string& word) {
  std::string caption = word;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(caption[i]);
    // Each byte is cased on its own, so "ALL" gives "All" and "yes" gives "Yes".
    caption[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return caption;
}

}  // namespace quorvel
