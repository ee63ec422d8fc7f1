/*
 * Prepares text for a message box line by line: FitForBox splits at each newline, Shortened cuts a
 * long line down to its two ends around a translated count of what was dropped, and Breakable puts
 * zero-width spaces into long runs without blanks.
 */
#include "core/engine/box_text.h"

#include <string>

#include <wx/tokenzr.h>

#include "core/engine/translated.h"

namespace quorvel {

namespace {

const wxUniChar kBreakPoint(0x200B);  // zero-width space

wxString Shortened(const wxString& line, std::size_t maxLine) {
  if (line.length() <= maxLine) return line;
  const std::size_t keep = maxLine / 2;
  const wxString ellipsis(wxUniChar(0x2026));
  // With maxLine 1500, a 2000-character line keeps 750 characters at each end and reports 2000 -
  // 2*750 = 500 characters left out.
  const std::size_t left = line.length() - 2 * keep;
  return line.Left(keep) + " " + ellipsis + " " +
         wxString::Format(TranslatedPlural("(%zu characters left out)", "(%zu characters left out)", left), left) +
         " " + ellipsis + " " + line.Right(keep);
}

wxString Breakable(const wxString& line, std::size_t maxWord) {
  wxString out;
  std::size_t run = 0;  // characters since the last blank or break point
  for (wxUniChar c : line) {
    // With maxWord 60, a 61st non-blank character in a row gets a break point before it, and the
    // count restarts.
    if (run == maxWord && c != ' ') {
      out += kBreakPoint;
      run = 0;
    }
    out += c;
    run = c == ' ' ? 0 : run + 1;
  }
  return out;
}

}  // namespace

wxString FitForBox(const wxString& text, std::size_t maxLine, std::size_t maxWord) {
  wxString out;
  const wxArrayString lines = wxSplit(text, '\n', '\0');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += Breakable(Shortened(lines[i], maxLine), maxWord);
  }
  return out;
}

}  // namespace quorvel
