#include "core/phonedata/text.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ctime>

namespace quorvel::phonedata {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Joins surrogate pairs of a stream of UTF-16 units into UTF-8.
class Utf16Sink {
 public:
  explicit Utf16Sink(std::string& out) : out_(out) {}
  void Add(unsigned unit) {
    if (high_) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
        high_ = 0;
        return;
      }
      AppendUtf8(out_, 0xFFFD);
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else
      AppendUtf8(out_, unit);  // a lone low surrogate becomes U+FFFD there
  }
  void Finish() {
    if (high_) AppendUtf8(out_, 0xFFFD);
    high_ = 0;
  }

 private:
  std::string& out_;
  unsigned high_ = 0;
};

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when
// none starts there.
std::size_t Utf8Sequence(std::string_view s, std::size_t at, char32_t& code) {
  const unsigned char b = static_cast<unsigned char>(s[at]);
  std::size_t length;
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2, code = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, code = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

const icu::Normalizer2* Decomposition() {
  static const icu::Normalizer2* const nfkd = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKDInstance(error);
    return U_SUCCESS(error) ? n : nullptr;
  }();
  return nfkd;
}

// Folds one stretch of valid UTF-8 that holds letters beyond ASCII.
void FoldWithIcu(std::string& out, std::string_view utf8) {
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (const icu::Normalizer2* nfkd = Decomposition()) {
    UErrorCode error = U_ZERO_ERROR;
    icu::UnicodeString apart = nfkd->normalize(text, error);
    if (U_SUCCESS(error)) text = std::move(apart);
  }
  text.foldCase();
  for (int32_t i = 0; i < text.length();) {
    const UChar32 code = text.char32At(i);
    i += U16_LENGTH(code);
    if (u_charType(code) != U_NON_SPACING_MARK) AppendUtf8(out, static_cast<char32_t>(code));
  }
}

bool IsNumberPart(char c) { return c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == '.' || c == '/'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool DecodeHexUtf16(std::string_view hex, std::string& out) {
  if (hex.size() % 4 != 0) return false;
  out.reserve(out.size() + hex.size() / 4);
  Utf16Sink sink(out);
  for (std::size_t i = 0; i < hex.size(); i += 4) {
    unsigned unit = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const int digit = HexDigit(hex[i + j]);
      if (digit < 0) return false;
      unit = unit << 4 | static_cast<unsigned>(digit);
    }
    sink.Add(unit);
  }
  sink.Finish();
  return true;
}

bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  out.reserve(out.size() + bytes.size() / 2);
  Utf16Sink sink(out);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    sink.Add(littleEndian ? second << 8 | first : first << 8 | second);
  }
  sink.Finish();
  return true;
}

bool IsUtf8(std::string_view bytes) {
  char32_t code;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Sequence(bytes, i, code);
    if (!length) return false;
    i += length;
  }
  return true;
}

std::string AsUtf8(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  AppendFoldedForSearch(out, utf8);
  return out;
}

void AppendFoldedForSearch(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size());
  // ASCII is folded here, the rest by ICU a stretch of valid UTF-8 at a
  // time: most cells are ASCII, and a table folds every cell.
  char32_t code;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      ++i;
      continue;
    }
    std::size_t end = i, length;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80 &&
           (length = Utf8Sequence(utf8, end, code)) != 0)
      end += length;
    if (end > i) {
      FoldWithIcu(out, utf8.substr(i, end - i));
      i = end;
    } else {
      out += utf8[i++];
    }
  }
}

void AppendDigitRuns(std::string& out, std::string_view utf8, char separator) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (!IsDigit(utf8[i]) && utf8[i] != '+' && utf8[i] != '(') {
      ++i;
      continue;
    }
    std::size_t end = i, digits = 0, others = 0;
    while (end < utf8.size() && (IsDigit(utf8[end]) || IsNumberPart(utf8[end]))) {
      if (IsDigit(utf8[end]))
        ++digits;
      else if (utf8[end] != ' ' || (end + 1 < utf8.size() && IsDigit(utf8[end + 1])))
        ++others;
      ++end;
    }
    // Only a number written with something between its digits needs them
    // alone: the plain digits are in the cell already.
    if (digits >= 3 && others > 0) {
      out += separator;
      for (std::size_t j = i; j < end; ++j)
        if (IsDigit(utf8[j])) out += utf8[j];
    }
    i = end > i ? end : i + 1;
  }
}

std::string_view DigitsOfNumber(std::string_view word, std::string& storage) {
  storage.clear();
  for (char c : word) {
    if (IsDigit(c))
      storage += c;
    else if (!IsNumberPart(c))
      return word;
  }
  return storage.empty() ? word : std::string_view(storage);
}

namespace {
// "cs_CZ.UTF-8@euro" is "cs_CZ" to ICU; C and POSIX mean no language.
std::string IcuName(const std::string& locale) {
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  return name == "C" || name == "POSIX" ? std::string() : name;
}
}  // namespace

std::string LongDate(std::int64_t utcSeconds, const std::string& locale) {
  const std::string name = IcuName(locale);
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale(name.empty() ? "en" : name.c_str())));
  if (!format) return {};
  format->setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString text;
  format->format(static_cast<UDate>(utcSeconds) * 1000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

struct Collation::Impl {
  std::unique_ptr<icu::Collator> collator;
};

Collation::Collation(const std::string& locale) : locale_(locale) {
  const std::string name = IcuName(locale);
  UErrorCode error = U_ZERO_ERROR;
  auto impl = std::make_shared<Impl>();
  impl->collator.reset(
      icu::Collator::createInstance(name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str()), error));
  if (U_FAILURE(error)) impl->collator.reset();
  if (impl->collator) {
    // Numbers inside texts by value: "SMS 9" before "SMS 10".
    error = U_ZERO_ERROR;
    impl->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, error);
  }
  impl_ = std::move(impl);
}

std::string Collation::SortKey(std::string_view utf8) const {
  if (!impl_ || !impl_->collator) return FoldForSearch(utf8);
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  std::string key(std::max<std::size_t>(32, utf8.size() * 3), '\0');
  int32_t length =
      impl_->collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = impl_->collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);  // without the final zero byte
  return key;
}

bool ParseToolTime(std::string_view text, std::int64_t& secondsSinceEpoch) {
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  if (text.size() != 15 || text[8] != 'T') return false;
  int field[6];
  const std::size_t starts[6] = {0, 4, 6, 9, 11, 13}, lengths[6] = {4, 2, 2, 2, 2, 2};
  for (int f = 0; f < 6; ++f) {
    field[f] = 0;
    for (std::size_t i = 0; i < lengths[f]; ++i) {
      const char c = text[starts[f] + i];
      if (c < '0' || c > '9') return false;
      field[f] = field[f] * 10 + (c - '0');
    }
  }
  const int year = field[0], month = field[1], day = field[2];
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) return false;
  if (field[3] > 23 || field[4] > 59 || field[5] > 60) return false;
  // Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
  const int y = year - (month <= 2);
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  secondsSinceEpoch = days * 86400 + field[3] * 3600 + field[4] * 60 + field[5];
  return true;
}

std::string LocalDisplayTime(std::int64_t secondsSinceEpoch) {
  const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  char text[32];
  if (!localtime_r(&when, &local) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local)) return {};
  return text;
}

std::string ClockDisplayTime(std::int64_t clockSeconds) {
  const std::time_t when = static_cast<std::time_t>(clockSeconds);
  std::tm fields{};
  char text[32];
  if (!gmtime_r(&when, &fields) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &fields)) return {};
  return text;
}

std::string VisibleControls(std::string_view text) {
  const auto hidden = [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F;
  };
  if (std::none_of(text.begin(), text.end(), hidden)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (!hidden(c))
      out += c;
    else
      AppendUtf8(out, c == 0x7F ? char32_t{0x2421} : char32_t{0x2400} + static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace quorvel::phonedata
