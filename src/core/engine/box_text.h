#pragma once
// Text for message boxes that must fit the screen whatever a line holds.
// No widgets here.
#include <wx/string.h>

namespace quorvel {

// `text` as a box can show it: a line longer than `maxLine` characters keeps
// its beginning and its end around a note of how much was left out, and a
// word longer than `maxWord` gets invisible break points (zero-width
// spaces) so that the box can wrap it. Shorter text comes back unchanged.
wxString FitForBox(const wxString& text, std::size_t maxLine = 1500, std::size_t maxWord = 60);

}  // namespace quorvel
