#pragma once
// The boxes before a restore, the same over the Backup page and the Phone
// data window: what the file holds (and what the phone holds), then, when
// the phone holds some of its messages already, whether to skip those.
#include <wx/string.h>

class wxWindow;

namespace quorvel {

// Yes or No (No the default) to `text`; with `warning` the box warns
// rather than asks (a file the program cannot read).
bool AskRestore(wxWindow* parent, const wxString& text, const wxString& title, bool warning = false);

enum class HeldChoice { kCancel, kSkip, kAll };

// "Skip those" (the default), "Restore all" or Cancel, after `text`.
HeldChoice AskAboutHeld(wxWindow* parent, const wxString& text, const wxString& title);

}  // namespace quorvel
