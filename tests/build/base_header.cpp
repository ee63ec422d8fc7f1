// Compiled with the core library's flags by core_flags.sh: wx's base
// headers, which the core uses, do compile there.
#include <wx/filename.h>
#include <wx/string.h>

int ProbeBase() { return wxFileName("a/b").GetFullName().length() > 0; }
