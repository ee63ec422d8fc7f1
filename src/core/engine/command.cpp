/*
 * Builds a Command from two makers and chained setters, each of which sets fields and returns the
 * same command, then turns it into the shell line, the shown line and the status text. RunLine and
 * ShownLine share the head (program, plus the debug word when asked) and the redirection, so the
 * shown line differs only by masked words, the shownThen tail, or a redirection left out.
 */
#include "core/engine/command.h"

#include "core/engine/quote.h"

namespace quorvel {

Command Command::Tool(const wxString& words) {
  Command command;
  command.words = words;
  return command;
}

Command Command::Program(const wxString& program, const wxString& words) {
  Command command;
  command.program = program;
  command.debugWord = false;
  command.words = words;
  return command;
}

Command& Command::Masked(const wxString& shownWords) {
  maskedWords = shownWords;
  return *this;
}

Command& Command::Input(const std::string& bytes) {
  input = bytes;
  return *this;
}

Command& Command::Tight() {
  into = Into::kOutputTight;
  return *this;
}

Command& Command::ShownThen(const wxString& words) {
  shownThen = words;
  return *this;
}

Command& Command::Shown(Look how) {
  look = how;
  return *this;
}

Command& Command::Unrecorded() {
  recordLine = false;
  return *this;
}

Command& Command::KeepingPane() {
  clearPane = false;
  return *this;
}

Command& Command::Fresh() {
  freshOutput = true;
  return *this;
}

Command& Command::ShownWithoutRedirection() {
  showRedirection = false;
  return *this;
}

Command& Command::ReadInto(const wxString& file) {
  into = Into::kCallerFile;
  answerFile = file;
  recordLine = false;
  clearPane = false;
  englishAnswers = true;
  return *this;
}

Command& Command::Quietly() {
  quiet = true;
  return *this;
}

Command& Command::Unprompted() {
  unprompted = true;
  return *this;
}

Command& Command::Answering(std::function<std::optional<std::string>(const ToolQuestion&)> answerWith) {
  answer = std::move(answerWith);
  return *this;
}

namespace {

// kOutput gives " > gammu.tmp" and kOutputTight " >gammu.tmp". kCallerFile quotes the caller's
// path. kAsWritten adds nothing, since the words already end the line.
wxString Redirection(const Command& command) {
  switch (command.into) {
    case Command::Into::kOutput:
      return wxString(" > ") + kOutputFile;
    case Command::Into::kOutputTight:
      return wxString(" >") + kOutputFile;
    case Command::Into::kCallerFile:
      return " > " + QuotePath(command.answerFile);
    case Command::Into::kAsWritten:
      return {};
  }
  return {};
}

wxString Head(const Command& command, const wxString& debugWord) {
  // The words carry their own leading blank, so Tool(" identify") with debug word D runs as "gammu
  // D identify > gammu.tmp".
  return command.debugWord ? command.program + " " + debugWord : command.program;
}

}  // namespace

wxString RunLine(const Command& command, const wxString& debugWord) {
  return Head(command, debugWord) + command.words + Redirection(command);
}

wxString ShownLine(const Command& command, const wxString& debugWord) {
  const wxString& words = command.maskedWords.empty() ? command.words : command.maskedWords;
  // When the redirection is not shown, the shownThen tail is left out with it.
  if (!command.showRedirection) return Head(command, debugWord) + words;
  return Head(command, debugWord) + words + Redirection(command) + command.shownThen;
}

wxString StatusText(Command::Look look, const wxString& shown, const wxString& note) {
  switch (look) {
    case Command::Look::kPrefixed:
      return kStatusPrefix + shown + note;
    case Command::Look::kIdentify:
      return kIdentifyStatusPrefix + shown + note;
    case Command::Look::kBare:
      return shown + note;
    case Command::Look::kHidden:
      return {};
  }
  return {};
}

}  // namespace quorvel
