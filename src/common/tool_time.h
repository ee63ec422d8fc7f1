#pragma once
// Moments as the tool's files write them ("20261214T101500Z") and as the
// tables show them ("2026-12-14 10:15"). Standard library only.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::common {

struct ToolTimeFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The digits of "YYYYMMDDTHHMMSS": exactly 15 characters, a "T" at the
// ninth, digits elsewhere. Only the digits are checked: whether the date
// exists is for the caller (readers differ in what they forgive).
bool ReadToolTimeFields(std::string_view text, ToolTimeFields& fields);

// A moment in the tool's form: "20261214T054511Z" (UTC), also without the
// final Z. False for anything else or a date that does not exist.
bool ParseToolTime(std::string_view text, std::int64_t& secondsSinceEpoch);

// "20261214T054511Z" of seconds since 1970 in UTC; empty when the calendar
// cannot show it.
std::string FormatToolTime(std::int64_t secondsSinceEpoch);

// "2026-12-14 06:45" in the machine's local time zone.
std::string LocalDisplayTime(std::int64_t secondsSinceEpoch);
// The same form of a clock time kept as if it were UTC: the fields as they
// are, in no zone.
std::string ClockDisplayTime(std::int64_t clockSeconds);

}  // namespace quorvel::common
