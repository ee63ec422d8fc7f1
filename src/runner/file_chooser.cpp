#include "runner/file_chooser.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace quorvel {

wxString FileChooser::Choose(const wxString& message, const wxString& wildcard, long style) {
  wxFileDialog dialog(parent_, message, folder_, "", wildcard.empty() ? wxString("*") : wildcard, style,
                      wxDefaultPosition, wxDefaultSize, "fileDialog");
  if (dialog.ShowModal() != wxID_OK) return {};
  const wxString path = dialog.GetPath();
  // The folder comes from the path: the dialog's own folder is the one it
  // was showing, not the chosen file's when a full path was typed.
  folder_ = wxFileName(path).GetPath();
  return path;
}

wxString WithExtension(const wxString& path, const wxString& extension) {
  return path.Right(4) == extension ? path : path + extension;
}

}  // namespace quorvel
