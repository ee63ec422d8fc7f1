/*
 * Builds shell text: a whole value single-quoted, or typed text split at spaces with only words
 * holding special characters quoted.
 */
#include "core/engine/quote.h"

namespace quorvel {

namespace {

wxString SingleQuoted(const wxString& word) {
  wxString quoted = "'";
  for (wxUniChar c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// Characters that mean nothing to the shell inside a word.
bool IsPlain(wxUniChar c) {
  // Non-ASCII characters are left unquoted.
  if (!c.IsAscii()) return true;
  const char a = static_cast<char>(c.GetValue());
  if ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9')) return true;
  return wxString("+-.,/:=@_%^").Find(a) != wxNOT_FOUND;
}

}  // namespace

wxString QuotePath(const wxString& path) { return path.empty() ? wxString() : SingleQuoted(path); }

bool IsBlank(const wxString& value) { return value.find_first_not_of(" \t") == wxString::npos; }

wxString QuoteOneValue(const wxString& value) { return IsBlank(value) ? wxString() : SingleQuoted(value); }

wxString QuoteTyped(const wxString& value) {
  wxString out;
  wxString word;
  bool plain = true;
  const auto flush = [&] {
    out += plain ? word : SingleQuoted(word);
    word.clear();
    plain = true;
  };
  for (wxUniChar c : value) {
    if (c == ' ') {
      if (!word.empty()) flush();
      // Each space is kept as typed, so runs of spaces survive; a tab is not plain, so the word
      // holding it is quoted.
      out += c;
    } else {
      word += c;
      plain = plain && IsPlain(c);
    }
  }
  if (!word.empty()) flush();
  return out;
}

}  // namespace quorvel
