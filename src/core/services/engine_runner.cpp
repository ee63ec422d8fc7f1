/*
 * Runs each command on the calling thread through RunToEnd. First it clears the file the answer
 * will be read from and builds the shell line, with an optional settings file placed before the
 * debug word, and records that line. The tool's questions go to the command's own answer first,
 * then to `ask_`. Work runs at once with a stop flag that is never set.
 */
#include "core/services/engine_runner.h"

#include <utility>

#include "core/engine/quote.h"

namespace quorvel {

EngineRunner::EngineRunner(ToolHost& host, Ask ask, wxString debugWord)
    : host_(host), ask_(std::move(ask)), debugWord_(std::move(debugWord)) {}

RunOutcome EngineRunner::Run(const Command& command) {
  RunOutcome outcome;
  if (command.freshOutput) RemoveFile(kOutputFile);
  // What is read afterwards must be this command's answer, as on the
  // window side.
  const bool shownAnswer = command.into != Command::Into::kCallerFile;
  const std::string answerFile = command.answerFile.utf8_string();
  RemoveFile(shownAnswer ? kOutputFile : answerFile.c_str());
  // The tool takes its options before the debug word.
  const wxString head = config_.empty() ? debugWord_ : "-c " + QuotePath(config_) + " " + debugWord_;
  const std::string line = RunLine(command, head).utf8_string();
  lines_.push_back(line);
  std::vector<GivenAnswer> given;
  const ShellEnd end = RunToEnd(
      host_, line, command.input,
      [&](const ToolQuestion& question) -> std::optional<std::string> {
        if (command.answer)
          if (std::optional<std::string> own = command.answer(question)) return own;
        // Without `ask_`, a question the command leaves unanswered gets nothing, which stops the
        // command.
        if (!ask_) return std::nullopt;
        std::optional<std::string> word = ask_(question);
        // Only a word from the question's list is noted, with its index: for answers {"yes","no"},
        // "no" is noted as 1.
        if (word)
          for (std::size_t i = 0; i < question.answers.size(); ++i)
            if (question.answers[i] == *word) given.push_back({question.text, i, *word});
        return word;
      },
      command.englishAnswers);
  outcome.startError = end.startError;
  outcome.shellError = end.shellError;
  // When the command could not start or the shell failed, `ran` stays false and no status or
  // answers are given.
  if (end.startError != 0 || !end.shellError.empty()) return outcome;
  outcome.ran = true;
  outcome.stopped = end.stopped;
  outcome.signal = end.signal;
  outcome.answers = std::move(given);
  outcome.exitStatus = end.exitStatus;
  return outcome;
}

bool EngineRunner::Work(const wxString&, const std::function<void(const std::atomic<bool>&)>& work) {
  // Never set, so Work always reports that it was not stopped.
  const std::atomic<bool> stop{false};
  work(stop);
  return true;
}

}  // namespace quorvel
