#include "core/sms/sms_count.h"

#include <vector>

#include "core/engine/translated.h"

namespace quorvel {

namespace {

using namespace std::string_literals;

// The default alphabet in septet order; the escape at 0x1B is no character
// of a text and stands as a NUL that no lookup reaches.
const std::u32string kGsmDefault =
    U"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞ\u0000ÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    U"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà"s;
const std::u32string kGsmExtension = U"\f^{}\\[~]|€";

std::size_t Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

std::size_t Utf8Bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Units each character takes in the alphabet the tool sends with; outside
// GSM the tool puts one septet for each UTF-16 unit.
std::vector<std::size_t> UnitSizes(const std::u32string& text, SmsAlphabet alphabet) {
  std::vector<std::size_t> sizes;
  sizes.reserve(text.size());
  for (char32_t c : text) {
    const std::size_t septets = static_cast<std::size_t>(GsmSeptets(c));
    sizes.push_back(alphabet == SmsAlphabet::kUnicode || septets == 0 ? Utf16Units(c) : septets);
  }
  return sizes;
}

std::size_t Sum(const std::vector<std::size_t>& sizes) {
  std::size_t sum = 0;
  for (std::size_t s : sizes) sum += s;
  return sum;
}

std::size_t Messages(const std::vector<std::size_t>& sizes, std::size_t single, std::size_t part) {
  if (Sum(sizes) <= single) return 1;
  std::size_t messages = 1, used = 0;
  for (std::size_t s : sizes) {
    if (used + s > part) ++messages, used = 0;
    used += s;
  }
  return messages;
}

std::u32string CodePoints(const wxString& text) {
  std::u32string points;
  points.reserve(text.length());
  char32_t high = 0;
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    const char32_t c = static_cast<char32_t>((*it).GetValue());
    // Where wxString holds UTF-16, a pair arrives as two halves.
    if (c >= 0xD800 && c <= 0xDBFF) {
      high = c;
      continue;
    }
    if (high && c >= 0xDC00 && c <= 0xDFFF)
      points.push_back(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
    else
      points.push_back(c);
    high = 0;
  }
  return points;
}

SmsAlphabet ToolAlphabet(const std::u32string& text, const SmsSending& how) {
  if (how.unicode) return SmsAlphabet::kUnicode;
  if (how.length == SmsLength::kAutoLen) return CountSms(text).alphabet;
  return SmsAlphabet::kGsm;
}

}  // namespace

int GsmSeptets(char32_t c) {
  if (c == 0) return 0;
  if (kGsmDefault.find(c) != std::u32string::npos) return 1;
  if (kGsmExtension.find(c) != std::u32string::npos) return 2;
  return 0;
}

SmsCount CountSms(const std::u32string& text, bool unicode) {
  SmsCount count;
  count.characters = text.size();
  for (char32_t c : text)
    if (!GsmSeptets(c) && count.outside.find(c) == std::u32string::npos) count.outside.push_back(c);
  count.alphabet = count.outside.empty() && !unicode ? SmsAlphabet::kGsm : SmsAlphabet::kUnicode;
  const bool gsm = count.alphabet == SmsAlphabet::kGsm;
  const std::vector<std::size_t> sizes = UnitSizes(text, count.alphabet);
  count.units = Sum(sizes);
  count.messages = Messages(sizes, gsm ? kGsmSingle : kUnicodeSingle, gsm ? kGsmPart : kUnicodePart);
  return count;
}

SmsCount CountSms(const wxString& text, bool unicode) { return CountSms(CodePoints(text), unicode); }

SmsCount CountSms(const std::string& utf8, bool unicode) {
  return CountSms(wxString::FromUTF8(utf8.data(), utf8.size()), unicode);
}

std::size_t CharactersSent(const std::u32string& text, const SmsSending& how) {
  std::size_t sent = 0;
  if (how.length != SmsLength::kNone) {
    std::size_t bytes = 0;
    for (char32_t c : text) {
      bytes += Utf8Bytes(c);
      if (bytes > kToolInputBytes) break;
      ++sent;
    }
    return sent;
  }
  const SmsAlphabet alphabet = ToolAlphabet(text, how);
  const std::size_t room = alphabet == SmsAlphabet::kGsm ? kGsmSingle : kUnicodeSingle;
  std::size_t used = 0;
  for (std::size_t size : UnitSizes(text, alphabet)) {
    used += size;
    if (used > room) break;
    ++sent;
  }
  return sent;
}

wxString NotSentNote(const wxString& text, const SmsSending& how) {
  const std::u32string points = CodePoints(text);
  const std::size_t lost = points.size() - CharactersSent(points, how);
  if (lost == 0) return wxString();
  // "len" and "autolen" are the tool's options, as the page names them.
  wxString option = _("without len");
  if (how.length == SmsLength::kLen) option = wxString::Format(_("with len %s"), how.lengthValue);
  if (how.length == SmsLength::kAutoLen) option = wxString::Format(_("with autolen %s"), how.lengthValue);
  // TRANSLATORS: the message's length in characters, then "without len", "with len 160" or "with autolen 160".
  if (how.storing) {
    // TRANSLATORS: the message's length in characters, then "without len", "with len 160" or "with autolen 160";
    // the message is stored on the phone (Save to phone), not sent.
    if (lost == 1) return wxString::Format(_("%zu characters: %s the last one is not stored"), points.size(), option);
    return wxString::Format(TranslatedPlural("%zu characters: %s the last %zu is not stored",
                                             "%zu characters: %s the last %zu are not stored", lost),
                            points.size(), option, lost);
  }
  if (lost == 1) return wxString::Format(_("%zu characters: %s the last one is not sent"), points.size(), option);
  return wxString::Format(TranslatedPlural("%zu characters: %s the last %zu is not sent",
                                           "%zu characters: %s the last %zu are not sent", lost),
                          points.size(), option, lost);
}

wxString ReplacedNote(const SmsCount& count, const SmsSending& how) {
  if (count.outside.empty() || how.unicode || how.length == SmsLength::kAutoLen) return wxString();
  wxString note = _("these letters would be replaced:");
  for (char32_t c : count.outside) note += " " + wxString(wxUniChar(static_cast<wxUint32>(c)));
  return note;
}

}  // namespace quorvel
