#pragma once
// A moment as the tool's phone-data files give it.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::phonedata {

// The tool writes every moment with a "Z" ("20261214T054511Z"), but only a
// message's date is UTC: calendar and to-do times (and the backup's own
// date) are the phone's clock as it reads, in no zone. This keeps the
// value as seconds since 1970 and gives both the tool's text and the form
// the tables show. A moment the file does not give is not `known`.
struct Moment {
  // A UTC moment's seconds; for a phone-clock moment, its clock fields
  // counted as if they were UTC (so such moments still order by value).
  std::int64_t utcSeconds = 0;
  bool known = false;
  // The phone's own clock time: shown and exported as it is, never
  // converted into the machine's zone.
  bool phoneClock = false;

  // "20261214T054511Z", empty when not known.
  std::string ToolText() const;
  // "2026-12-14 06:45" in local time (a phone-clock moment as the phone
  // reads it), empty when not known.
  std::string Display() const;
  // The moment's date and time fields as the phone or UTC has them
  // (`phoneClock` or not): year, month 1-12, day, hour, minute, second.
  // False when not known.
  bool Fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
  // False (and the moment unchanged) when `text` is no moment in the tool's
  // form; `clock` marks it as the phone's clock time.
  bool Parse(std::string_view text, bool clock = false);

  bool operator<(const Moment& other) const { return known != other.known ? !known : utcSeconds < other.utcSeconds; }
};

}  // namespace quorvel::phonedata
