#pragma once
#include <functional>
#include <string>

#include <wx/string.h>

class wxWindow;

namespace quorvel {

// Runs one line through /bin/sh in the working directory and returns when it
// has ended; the exit status is ignored. The line reaches the shell as UTF-8
// bytes whatever the locale. Its standard input is a pipe that first carries
// `input` and then the user's answers; its standard error is copied to ours
// as it comes, and a question the tool asks there (text ending in a list of
// answers such as "(yes/no/ALL/ONLY/NONE)", then a moment of quiet) is put
// to the user in a box over `parent`.
//
// The windows stay painted meanwhile, with a busy cursor, while no click or
// key reaches any of them. A command still running after a second gets a
// small window over `parent` showing `shown`, the tool's latest progress
// line and a Stop button, which ends the shell and everything it started;
// leaving a question unanswered stops it too.
struct ShellEnd {
  bool stopped = false;
  int startError = 0;      // errno when the shell could not be started at all
  std::string shellError;  // the shell's own complaint when it could not run the line
  int signal = 0;          // the signal that ended the tool, when one did
};
ShellEnd ShellCall(const wxString& line, const wxString& shown, wxWindow* parent, const std::string& input = {});
inline ShellEnd ShellCall(const wxString& line) { return ShellCall(line, line, nullptr); }

// Waits until `done()` holds, with the windows painted, a busy cursor and no
// input reaching them; after a second a small window over `parent` shows
// `shown` with a Stop button, which calls `stop` once (and closing it too).
// Returns whether Stop was pressed.
bool WaitWithProgress(wxWindow* parent, const wxString& shown, const std::function<bool()>& done,
                      const std::function<void()>& stop);

// "SEGV" for SIGSEGV.
std::string SignalName(int signal);

// Removes a file in the working directory; a missing file is no error.
void RemoveFile(const char* name);

}  // namespace quorvel
