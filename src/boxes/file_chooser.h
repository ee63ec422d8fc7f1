#pragma once
#include <wx/string.h>

#include "core/engine/file_names.h"

class wxWindow;

namespace quorvel {

// The file dialog every page shares. GTK cannot turn an open dialog into a
// save dialog, so each use builds one with the given settings, opening in
// the folder the user last chose a file in.
class FileChooser {
 public:
  explicit FileChooser(wxWindow* parent) : parent_(parent) {}

  // The chosen full path, or empty when the dialog did not end with OK.
  // `style` is wxFD_OPEN or wxFD_SAVE. The dialog opens in `folder` when
  // given, with `name` proposed; `filter`, when given, gets the index of
  // the file kind chosen in `wildcard`. It opens over `over` when given (a
  // window of its own), else over the main window.
  wxString Choose(const wxString& message, const wxString& wildcard, long style, const wxString& folder = {},
                  const wxString& name = {}, int* filter = nullptr, wxWindow* over = nullptr);
  // A file to write, ending in `extension` (added when the chosen name does
  // not end in it); the user is asked before an existing file is replaced.
  // Empty when the user declined.
  wxString ChooseTarget(const wxString& message, const wxString& wildcard, const wxString& extension);

 private:
  wxWindow* parent_;
  wxString folder_;
};

// Whether to write over the file called `name` that exists already: the
// one question every window asks before it replaces a file.
bool AskReplace(wxWindow* parent, const wxString& name);

}  // namespace quorvel
