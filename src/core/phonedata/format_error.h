#pragma once
// The one error a phone-data reader gives for a file it cannot read.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace quorvel::phonedata {

// What() is one sentence in the user's words that names the file's kind
// and, where it helps, the line: "This is not an SMS backup of gammu: line
// 12 is neither a section nor a "name = value" line." Line() is that line
// (counted from 1), 0 when the fault is the file as a whole.
class FormatError : public std::runtime_error {
 public:
  FormatError(const std::string& message, std::size_t line = 0) : std::runtime_error(message), line_(line) {}
  std::size_t Line() const { return line_; }

 private:
  std::size_t line_;
};

// A read abandoned because the user pressed Stop.
class ReadStopped : public std::runtime_error {
 public:
  ReadStopped() : std::runtime_error("stopped") {}
};

// How many lines a reader takes between looks at its stop flag.
constexpr std::size_t kStopEvery = 4096;

}  // namespace quorvel::phonedata
