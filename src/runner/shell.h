#pragma once
#include <wx/string.h>

class wxWindow;

namespace quorvel {

// Runs one line through /bin/sh in the working directory and returns when it
// has ended; the exit status is ignored and standard error goes where ours
// goes. The line reaches the shell as UTF-8 bytes whatever the locale, and
// its standard input is empty unless the line redirects it.
//
// The windows stay painted meanwhile, with a busy cursor, while no click or
// key reaches any of them. A command still running after a second gets a
// small window over `parent` showing `shown` with a Stop button, which ends
// the shell and everything it started. Returns true when it was stopped.
bool ShellCall(const wxString& line, const wxString& shown, wxWindow* parent);
inline bool ShellCall(const wxString& line) { return ShellCall(line, line, nullptr); }

// Removes a file in the working directory; a missing file is no error.
void RemoveFile(const char* name);

}  // namespace quorvel
