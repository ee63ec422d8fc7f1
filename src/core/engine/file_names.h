#pragma once
// The rules for the names of files the program writes. No widgets here.
#include <string>

#include <wx/string.h>

namespace quorvel {

// `path` with `extension` appended unless its last four characters are
// exactly the extension (case counts; a shorter path is compared whole).
wxString WithExtension(const wxString& path, const wxString& extension);

// Why a file the program writes must not be written at `name`: it is a
// symbolic link (the write would land in another file) or no regular file
// (a pipe would hold the window for good); empty when it is a regular file
// or there is none.
wxString RefusedTarget(const char* name);

// Makes a new file beside `name` (its name in `partName`) with the mode a
// new file gets, for a new version to be written into and renamed over
// `name` once complete. Returns its descriptor, or -1 with errno set.
int CreateFileBeside(const char* name, std::string& partName);

// Writes `bytes` to `name` through a new file renamed into place, after
// RefusedTarget; returns why it could not (in the user's words), or nothing.
wxString WriteThroughNewFile(const char* name, const std::string& bytes);

}  // namespace quorvel
