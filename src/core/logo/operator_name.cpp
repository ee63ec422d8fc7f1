/*
 * Splits the operator-name field into tool arguments. When CodeLength finds a leading network
 * code, the code becomes one quoted argument and the rest of the field becomes a second one; any
 * other text goes through QuoteTyped.
 */
#include "core/logo/operator_name.h"

#include "core/engine/quote.h"

namespace quorvel {

namespace {

bool Digits(const wxString& text, std::size_t from, std::size_t count) {
  if (text.length() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The length of the network code `text` starts with, or 0.
std::size_t CodeLength(const wxString& text) {
  // Needs three digits, a blank and two digits; "230 01 Tour Net" gives 6.
  if (!Digits(text, 0, 3) || text.length() < 6 || text[3] != ' ' || !Digits(text, 4, 2)) return 0;
  std::size_t end = 6;
  if (Digits(text, 6, 1)) ++end;
  // A third digit is taken, and the code must then end the text or be followed by a blank, so "230
  // 0123" gives 0 and is passed as typed.
  return end == text.length() || text[end] == ' ' ? end : 0;
}

}  // namespace

wxString OperatorWords(const wxString& typed) {
  if (IsBlank(typed)) return {};
  const std::size_t code = CodeLength(typed);
  if (code == 0) return QuoteTyped(typed);
  // Trim(false) removes the leading blanks only, on the copy returned by Mid.
  const wxString name = typed.Mid(code).Trim(false);
  const wxString codeWord = QuoteOneValue(typed.Left(code));
  return name.empty() ? codeWord : codeWord + " " + QuoteOneValue(name);
}

}  // namespace quorvel
