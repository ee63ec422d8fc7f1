/*
 * Turns a Moment's stored seconds into the tool's text, the tables' text and calendar fields, and
 * reads it back from the tool's text.
 */
#include "core/phonedata/moment.h"

#include <ctime>

#include "core/phonedata/text.h"

namespace quorvel::phonedata {

std::string Moment::ToolText() const {
  if (!known) return {};
  return common::FormatToolTime(utcSeconds);
}

std::string Moment::Display() const {
  if (!known) return {};
  return phoneClock ? ClockDisplayTime(utcSeconds) : LocalDisplayTime(utcSeconds);
}

bool Moment::Fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  if (!known) return false;
  // A phone-clock moment stores its clock fields counted as if UTC, so gmtime_r gives back the
  // phone's own fields for both kinds.
  const std::time_t when = static_cast<std::time_t>(utcSeconds);
  std::tm utc{};
  if (!gmtime_r(&when, &utc)) return false;
  year = utc.tm_year + 1900, month = utc.tm_mon + 1, day = utc.tm_mday;
  hour = utc.tm_hour, minute = utc.tm_min, second = utc.tm_sec;
  return true;
}

bool Moment::Parse(std::string_view text, bool clock) {
  std::int64_t seconds = 0;
  // On failure nothing is assigned, so the moment keeps its earlier value.
  if (!ParseToolTime(text, seconds)) return false;
  utcSeconds = seconds;
  known = true;
  phoneClock = clock;
  return true;
}

}  // namespace quorvel::phonedata
