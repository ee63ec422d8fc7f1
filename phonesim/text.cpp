// Text and moments as the tool's files carry them: UTF-16 code units, as
// bytes (big end first) or as hexadecimal digits, to and from UTF-8; times
// in UTC. The codecs themselves are the layer the simulator shares with the
// program; what the simulator forgives in a moment stays here.
#include <ctime>

#include "common/text_codec.h"
#include "common/tool_time.h"
#include "sim.h"

namespace sim {

std::vector<unsigned> Utf16Units(const std::string& text) { return quorvel::common::Utf16Units(text); }

std::string HexOfUnits(const std::vector<unsigned>& units) { return quorvel::common::HexOfUnits(units); }

bool FromHexUtf16(const std::string& hex, std::string& text) {
  std::string decoded;
  if (!quorvel::common::DecodeHexUtf16(hex, decoded)) return false;
  text = std::move(decoded);
  return true;
}

std::string Utf8OfUnits(const std::vector<unsigned>& units) {
  std::string text;
  quorvel::common::Utf16ToUtf8 sink(text);
  for (unsigned unit : units) sink.Add(unit);
  sink.Finish();
  return text;
}

std::string HexUtf16(const std::string& text) { return quorvel::common::EncodeHexUtf16(text); }

std::string Utf16Be(const std::string& text) {
  std::string bytes;
  for (unsigned unit : Utf16Units(text)) {
    bytes += static_cast<char>(unit >> 8 & 0xFF);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

bool FromUtf16(const std::string& in, std::string& out) { return quorvel::common::DecodeUtf16(in, false, out); }

std::string UtcStamp(long long when) { return quorvel::common::FormatToolTime(when); }

bool FromUtcStamp(const std::string& text, long long& when) {
  // Anything after the seconds is ignored, and a day beyond its month's
  // end rolls over into the next month.
  quorvel::common::ToolTimeFields fields;
  if (text.size() < 15 || !quorvel::common::ReadToolTimeFields(std::string_view(text).substr(0, 15), fields))
    return false;
  std::tm parts{};
  parts.tm_year = fields.year - 1900;
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_sec = fields.second;
  if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
      parts.tm_min > 59 || parts.tm_sec > 60)
    return false;
  when = static_cast<long long>(timegm(&parts));
  return true;
}

}  // namespace sim
