#pragma once
#include <wx/string.h>

namespace quorvel {

// What the program decides from the system's description.
struct OsFacts {
  wxString osVer;       // the toolkit's description of the running system
  bool isLinux = true;  // the upper-cased description contains "LINUX"
  wxString slash;       // ends directories taken from the file dialog
  wxString cr;          // ends every line shown in the output pane
};

OsFacts OsFactsFrom(const wxString& description);

// The facts of the system this program runs on.
OsFacts CurrentOsFacts();

}  // namespace quorvel
