/*
 * Folds text for search and builds sort keys and dates through ICU. AppendFoldedForSearch
 * lowercases ASCII itself and hands each stretch of decodable non-ASCII UTF-8 to FoldWithIcu,
 * which takes it apart with NFKD, folds case and drops non-spacing marks; bytes that do not decode
 * are copied as they are. AppendDigitRuns on the cell side and DigitsOfNumber on the query side
 * both use IsNumberPart, so a number written with separators meets its bare digits. Collation
 * holds a shared ICU collator that orders numbers by value, and uses the search fold as the key
 * when no collator could be made.
 */
#include "core/phonedata/text.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace quorvel::phonedata {

namespace {

// Looked up once, on first use; null when ICU fails, and FoldWithIcu then folds case without
// taking accents apart.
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
    // Normalized into a second string so that a failure leaves `text` as it was.
    icu::UnicodeString apart = nfkd->normalize(text, error);
    if (U_SUCCESS(error)) text = std::move(apart);
  }
  text.foldCase();
  // Walks by code point: a surrogate pair is read as one character and advances two units. After
  // decomposition "é" is "e" plus U+0301, a non-spacing mark, so only "e" is kept.
  for (int32_t i = 0; i < text.length();) {
    const UChar32 code = text.char32At(i);
    i += U16_LENGTH(code);
    if (u_charType(code) != U_NON_SPACING_MARK) AppendUtf8(out, static_cast<char32_t>(code));
  }
}

bool IsNumberPart(char c) { return c == ' ' || c == '+' || c == '-' || c == '(' || c == ')' || c == '.' || c == '/'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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
      // 'A' (0x41) plus 32 is 'a' (0x61); other ASCII bytes pass unchanged.
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      ++i;
      continue;
    }
    std::size_t end = i, length;
    // The stretch ends at the first ASCII byte or the first sequence that does not decode (length
    // 0). If even the first one fails, `end` stays at `i` and that single byte is copied below.
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80 &&
           (length = common::DecodeUtf8(utf8, end, code)) != 0)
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
    // For "+420 600 123 000" the run is the whole text: 12 digits, and '+' and the spaces before
    // digits count as others, so "420600123000" is appended. For "12345 " the trailing space has
    // no digit after it, `others` stays 0, and nothing is added.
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

// "+420-600" gives "420600". A word with a letter comes back unchanged, and so does "-", whose
// digits are empty. The returned view may point into `storage`, which must outlive it.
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
  // GMT, so the day shown is the UTC day whatever zone the process has.
  format->setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString text;
  // UDate counts milliseconds.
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
  // Starts at three bytes per input byte, at least 32. getSortKey reports the full length it
  // needs, including a final zero byte, and a second call fills the larger buffer when that was
  // not enough.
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
