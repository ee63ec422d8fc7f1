#pragma once
// The rules for the names of files the program writes. No widgets here.
#include <wx/string.h>

namespace quorvel {

// `path` with `extension` appended unless its last four characters are
// exactly the extension (case counts; a shorter path is compared whole).
wxString WithExtension(const wxString& path, const wxString& extension);

}  // namespace quorvel
