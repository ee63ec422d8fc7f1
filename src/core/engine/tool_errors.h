#pragma once
// What the tool writes on its standard error while it runs: its progress
// lines and its questions. No widgets here.
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// A question the tool waits to have answered: its text as written, and the
// answers it takes, in its order and in its own words ("yes", "ALL").
struct ToolQuestion {
  std::string text;
  std::vector<std::string> answers;
};

// Keeps the tool's standard error as it arrives, in pieces of any size.
class ToolErrorText {
 public:
  void Add(const std::string& bytes);

  // The text after the last line end (line feed or carriage return), as long
  // as no answer has consumed it: where a question stands.
  const std::string& Pending() const { return pending_; }
  // The last whole line that held more than blanks, or the pending text when
  // it does: what the tool is saying now ("Reading : ****").
  std::string Latest() const;
  // An answer was given: the question is consumed (the tool writes no line
  // end after a question, and the next one follows on the same line).
  void Answered() { pending_.clear(); }

  // The first line the shell itself wrote ("/bin/sh: 1: cannot create
  // gammu.tmp: Read-only file system"), without its name and line number;
  // empty when it wrote none.
  std::string ShellComplaint() const;
  // Whether one of the last few lines is exactly `text`.
  bool RecentLine(const std::string& text) const;

 private:
  void EndLine();

  std::string pending_;
  std::string lastLine_;
  std::string shellMessage_;
  std::vector<std::string> recent_;
};

// The pending text is a question when it ends in a parenthesised list of
// answers separated by "/", followed by nothing but blanks or "?".
std::optional<ToolQuestion> ParseQuestion(const std::string& pending);

// A button's caption for one of the tool's answer words: "ALL" -> "All".
std::string AnswerCaption(const std::string& word);

}  // namespace quorvel
