#pragma once
#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

#include "core/engine/translated.h"

namespace quorvel {

// The program's texts in the user's language (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), from the "quorvel" catalog found under the first of
// `folders` that has one (each laid out as LANG/LC_MESSAGES/quorvel.mo),
// and wx's own catalog for its stock texts; GTK's own texts through the C
// library's LC_MESSAGES. Only texts change: the C library's LC_CTYPE, and
// so how bytes are read, stays as it was. Texts made
// before the call stay as they were made.
void UseUserLanguage(const std::vector<wxString>& folders);

// Back to the texts as written, in English.
void UseNoTranslations();

// The languages the program's texts come in, English first, each named in
// itself ("English, Deutsch, ...").
wxString IncludedLanguages();

}  // namespace quorvel
