#include "app/translations.h"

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
}

void UseNoTranslations() { wxTranslations::Set(nullptr); }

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
