/*
 * Converts a Moment between its stored UTC seconds and text: the tool's compact UTC form, a local
 * display form, and parsing the tool's form back. An unknown moment gives empty text.
 */
#include "phonedata/moment.h"

#include <ctime>

#include "phonedata/text.h"

namespace quorvel::phonedata {

std::string Moment::ToolText() const {
  if (!known) return {};
  const std::time_t when = static_cast<std::time_t>(utcSeconds);
  std::tm utc{};
  char text[32];
  // Empty text when the seconds cannot be broken down or the result does not fit.
  if (!gmtime_r(&when, &utc) || !std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc)) return {};
  return text;
}

std::string Moment::Display() const { return known ? LocalDisplayTime(utcSeconds) : std::string(); }

bool Moment::Parse(std::string_view text) {
  std::int64_t seconds = 0;
  if (!ParseToolTime(text, seconds)) return false;
  utcSeconds = seconds;
  known = true;
  return true;
}

}  // namespace quorvel::phonedata
