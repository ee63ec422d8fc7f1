#include "app/translations.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <set>
#include <stdexcept>

#include <wx/intl.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

namespace quorvel {

namespace {

// The capital of a letter beyond ASCII too ("č" -> "Č"): the C library's
// locale here is "C", which knows only ASCII's.
wxUniChar Capital(wxUniChar letter) {
  try {
    static const std::locale unicode("C.UTF-8");
    return std::use_facet<std::ctype<wchar_t>>(unicode).toupper(static_cast<wchar_t>(letter.GetValue()));
  } catch (const std::runtime_error&) {
    return wxToupper(letter);
  }
}

}  // namespace

void UseUserLanguage(const std::vector<wxString>& folders) {
  // wx keeps the folders for good: each is added once.
  static std::set<wxString> added;
  for (const wxString& folder : folders)
    if (added.insert(folder).second) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
  auto* translations = new wxTranslations;
  wxTranslations::Set(translations);
  translations->AddStdCatalog();
  // The texts are written in English: an English desktop loads no catalog.
  translations->AddCatalog("quorvel", wxLANGUAGE_ENGLISH_US);
  // GTK's own texts (the file chooser, Yes and No) come from its catalogs
  // through the C library, which reads the language from LC_MESSAGES alone:
  // LC_CTYPE stays "C", so bytes (file names, the tool's answers) are read
  // as they were.
  if (!std::setlocale(LC_MESSAGES, "")) {
    // The desktop's locale is not installed here: the C library then takes
    // the language from LANGUAGE, with messages in UTF-8.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    const char* language = std::getenv("LANGUAGE");
    const wxString chosen = translations->GetBestTranslation("quorvel", wxLANGUAGE_ENGLISH_US);
    if ((!language || !*language) && !chosen.empty() && !chosen.StartsWith("en"))
      setenv("LANGUAGE", chosen.utf8_str(), 0);
  }
  // The C library's own messages (strerror) in UTF-8 too, as the program
  // reads them, whatever LC_CTYPE says.
  bind_textdomain_codeset("libc", "UTF-8");
}

void UseNoTranslations() {
  wxTranslations::Set(nullptr);
  std::setlocale(LC_MESSAGES, "C");
}

wxString IncludedLanguages() {
  wxString names = "English";
  // The catalogs the build made, by their language codes.
  wxStringTokenizer codes(QUORVEL_LANGUAGES, " ");
  while (codes.HasMoreTokens()) {
    const wxString code = codes.GetNextToken();
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    wxString name = info ? (info->DescriptionNative.empty() ? info->Description : info->DescriptionNative) : code;
    if (!name.empty()) name[0] = Capital(name[0]);
    names += ", " + name;
  }
  return names;
}

}  // namespace quorvel
