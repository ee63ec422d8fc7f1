#pragma once
// How the tests reach the engine: the host their commands share (with the
// program's own signal policy in place, as at the program's start), and
// commands that are whole shell lines of their own stand-in tools.
#include <wx/string.h>

#include "core/engine/command.h"
#include "core/engine/engine.h"

namespace quorvel::test {

// Made on first use, with the program's signal policy, and kept for the
// whole test program (a forked child uses its copy, guard included).
ToolHost& Host();

// A whole shell line that names its program and sends its answer where it
// likes: nothing is added to it.
Command Line(const wxString& line);

}  // namespace quorvel::test
