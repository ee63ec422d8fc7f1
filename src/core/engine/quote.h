#pragma once
// Quoting for the shell line: what the user typed or chose must reach the tool
// as the user meant it, and never change what the shell runs.
#include <wx/string.h>

namespace quorvel {

// A file path as one shell word, whatever it holds; an empty path stays empty.
wxString QuotePath(const wxString& path);

// A typed field value: blanks still separate the tool's arguments, words of
// ordinary characters stay as typed, and a word holding anything the shell
// would interpret is single-quoted so that it arrives literally.
wxString QuoteTyped(const wxString& value);

// Whether a typed value holds nothing but blanks: then it is no value, and
// an option given it would take the next option as its value.
bool IsBlank(const wxString& value);

// A typed value that the tool takes as one argument, blanks and all; a value
// of blanks only is no value and gives an empty string.
wxString QuoteOneValue(const wxString& value);

}  // namespace quorvel
