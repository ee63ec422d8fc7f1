#pragma once
#include <wx/string.h>

namespace quorvel {

// Version text: in the window title at creation and after the probe.
extern const char* const kVersion;

wxString LoadingTitle();
wxString RunningTitle(const wxString& osVer, const wxString& toolVersionLine);

wxString AboutText();
wxString HelpText();

extern const char* const kNotFoundText;
extern const char* const kNotFoundCaption;
// The working folder cannot take the tool's answers: its name and the
// shell's words for why.
wxString WorkingFolderText(const wxString& folder, const wxString& why);
extern const char* const kWorkingFolderCaption;

}  // namespace quorvel
