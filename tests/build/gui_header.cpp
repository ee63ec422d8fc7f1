// Compiled with the core library's flags by core_flags.sh: a widget's header
// must not compile there.
#include <wx/button.h>

int ProbeWidget() { return sizeof(wxButton) > 0; }
