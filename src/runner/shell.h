#pragma once
// The window side of running a command: the windows stay painted with a
// busy cursor while no click or key reaches them, the tool's questions are
// put to the user in a box, and a command still running after a second gets
// a small window with the line, the tool's latest progress line and Stop.
#include <functional>
#include <optional>
#include <string>

#include <wx/string.h>

#include "core/engine/engine.h"

class wxWindow;

namespace quorvel {

// Runs one line through /bin/sh in the working directory and returns when it
// has ended; the exit status is ignored. The line reaches the shell as UTF-8
// bytes whatever the locale, with `input` first on its standard input. A
// question the tool asks is put to the user in a box over `parent`; leaving
// it unanswered stops the command. With `englishAnswers` the tool answers in
// English whatever the user's language. A question `answer` gives a word
// for is answered with it, without a box. The command is one of `host`'s.
// Clicks and keys meanwhile are lost, or with `holdInput` (a command the
// user did not ask for) handed on once it has ended.
ShellEnd ShellCall(ToolHost& host, const wxString& line, const wxString& shown, wxWindow* parent,
                   const std::string& input = {}, bool englishAnswers = false,
                   const std::function<std::optional<std::string>(const ToolQuestion&)>& answer = {},
                   bool holdInput = false);

// Waits until `done()` holds, with the windows painted, a busy cursor and no
// input reaching them; after a second a small window over `parent` shows
// `shown` with a Stop button, which calls `stop` once (and closing it too).
// Returns whether Stop was pressed.
bool WaitWithProgress(wxWindow* parent, const wxString& shown, const std::function<bool()>& done,
                      const std::function<void()>& stop);

}  // namespace quorvel
