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

}  // namespace quorvel
