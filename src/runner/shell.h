#pragma once
#include <wx/string.h>

namespace quorvel {

// Runs one line through /bin/sh in the working directory and returns when it
// has ended; the exit status is ignored and standard error goes where ours
// goes. The line reaches the shell as UTF-8 bytes whatever the locale, and
// its standard input is empty unless the line redirects it.
//
// The window stays painted meanwhile, with a busy cursor, while no click or
// key reaches any control.
void ShellCall(const wxString& line);

// Removes a file in the working directory; a missing file is no error.
void RemoveFile(const char* name);

}  // namespace quorvel
