#pragma once
// A moment as the tool's phone-data files give it.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::phonedata {

// The tool writes moments in UTC ("20261214T054511Z"); this keeps that
// value as seconds since 1970 and gives both the tool's text and the form
// the tables show. A moment the file does not give is not `known`.
struct Moment {
  std::int64_t utcSeconds = 0;
  bool known = false;

  // "20261214T054511Z", empty when not known.
  std::string ToolText() const;
  // "2026-12-14 06:45" in local time, empty when not known.
  std::string Display() const;
  // False (and the moment unchanged) when `text` is no moment in the tool's form.
  bool Parse(std::string_view text);

  bool operator<(const Moment& other) const { return known != other.known ? !known : utcSeconds < other.utcSeconds; }
};

}  // namespace quorvel::phonedata
