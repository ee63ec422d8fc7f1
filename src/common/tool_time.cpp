/*
 * Reads and writes the tool's UTC time stamps and formats times for display. Parsing first goes
 * through ReadToolTimeFields, which checks only the digit layout. ParseToolTime then checks the
 * calendar and counts the seconds itself, without the time zone. All formatting goes through one
 * strftime wrapper, with either UTC or local fields.
 */
#include "common/tool_time.h"

#include <ctime>

namespace quorvel::common {

namespace {

// Empty when the conversion fails or when the formatted text does not fit the 32-byte buffer; that
// is how FormatToolTime reports a moment it cannot show.
std::string Strftime(std::int64_t seconds, bool local, const char* format) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm fields{};
  char text[32];
  if (!(local ? localtime_r(&when, &fields) : gmtime_r(&when, &fields)) ||
      !std::strftime(text, sizeof text, format, &fields))
    return {};
  return text;
}

}  // namespace

bool ReadToolTimeFields(std::string_view text, ToolTimeFields& fields) {
  if (text.size() != 15 || text[8] != 'T') return false;
  int field[6];
  // The offsets skip the "T" at index 8: "20261214T101500" gives 2026, 12, 14, 10, 15 and 0.
  const std::size_t starts[6] = {0, 4, 6, 9, 11, 13}, lengths[6] = {4, 2, 2, 2, 2, 2};
  for (int f = 0; f < 6; ++f) {
    field[f] = 0;
    for (std::size_t i = 0; i < lengths[f]; ++i) {
      const char c = text[starts[f] + i];
      if (c < '0' || c > '9') return false;
      field[f] = field[f] * 10 + (c - '0');
    }
  }
  fields = {field[0], field[1], field[2], field[3], field[4], field[5]};
  return true;
}

bool ParseToolTime(std::string_view text, std::int64_t& secondsSinceEpoch) {
  // Only one final "Z" is removed; what is left must then be exactly 15 characters.
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  ToolTimeFields f;
  if (!ReadToolTimeFields(text, f)) return false;
  const int year = f.year, month = f.month, day = f.day;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The leap flag adds a day to February only: 2024-02-29 passes and 2026-02-29 fails.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) return false;
  // A second of 60 is accepted and simply adds 60 seconds, landing on the next minute's first
  // second.
  if (f.hour > 23 || f.minute > 59 || f.second > 60) return false;
  // Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
  const int y = year - (month <= 2);
  const int era = y / 400;
  const int yoe = y - era * 400;
  // The day of the year is counted from March, so February's length does not matter here: for
  // January, (153 * 10 + 2) / 5 = 306.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives 0: y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080
  // - 719468 = 0.
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  secondsSinceEpoch = days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
  return true;
}

std::string FormatToolTime(std::int64_t secondsSinceEpoch) {
  return Strftime(secondsSinceEpoch, false, "%Y%m%dT%H%M%SZ");
}

std::string LocalDisplayTime(std::int64_t secondsSinceEpoch) {
  return Strftime(secondsSinceEpoch, true, "%Y-%m-%d %H:%M");
}

// Broken down as UTC, the stored fields come back unchanged instead of being shifted into the
// local zone.
std::string ClockDisplayTime(std::int64_t clockSeconds) { return Strftime(clockSeconds, false, "%Y-%m-%d %H:%M"); }

}  // namespace quorvel::common
