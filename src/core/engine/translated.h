#pragma once
// The program's texts in the user's language, for code without windows as
// well: wx's translations live in its base library. With no catalog loaded
// (an English or C desktop, the unit tests) every text stays as written.
#include <initializer_list>
#include <string>
#include <string_view>

#include <wx/string.h>
#include <wx/translation.h>

namespace quorvel {

// A text of the program, in the user's language. `_()` would read a text's
// bytes by the C library's locale, which is "C" here: this reads them as
// UTF-8, so texts may hold letters beyond ASCII ("Connect phone…").
inline wxString Translated(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

// The same for a text that counts something: `one` for 1, `many` otherwise
// in English; a language with more forms chooses by its own rule.
inline wxString TranslatedPlural(const char* one, const char* many, unsigned long n) {
  return wxGetTranslation(wxString::FromUTF8(one), wxString::FromUTF8(many), static_cast<unsigned>(n));
}

// The UTF-8 bytes of a translated text with each "%s" replaced, in order, by
// one of `values`. The values go in as they are (a device name or a path
// need not be valid UTF-8, and a "%" in one is never read as a directive).
inline std::string TranslatedBytes(const wxString& translated, std::initializer_list<std::string_view> values = {}) {
  const std::string text = translated.utf8_string();
  std::string out;
  auto value = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && value != values.end()) {
      out += *value++;
      ++i;
    } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::string TranslatedBytes(const char* utf8, std::initializer_list<std::string_view> values = {}) {
  return TranslatedBytes(Translated(utf8), values);
}

}  // namespace quorvel
