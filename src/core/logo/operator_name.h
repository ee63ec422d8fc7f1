#pragma once
// What the "Set operator name" field gives the tool, without widgets.
#include <wx/string.h>

namespace quorvel {

// The tool takes a network code and a name, or nothing (back to the phone's
// own name). A field that starts with a network code (three digits, a
// blank, two or three digits: "230 01 Tour Net") gives the code as one
// argument and the rest, after its separating blanks, as the name in a
// second ("'230 01' 'Tour Net'"); a code alone gives the code alone. A
// blank field gives nothing; any other text goes as typed, blanks
// separating arguments.
wxString OperatorWords(const wxString& typed);

}  // namespace quorvel
