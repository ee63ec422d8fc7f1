#include "boxes/file_chooser.h"

#include <wx/translation.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace quorvel {

wxString FileChooser::Choose(const wxString& message, const wxString& wildcard, long style, const wxString& folder,
                             const wxString& name, int* filter, wxWindow* over) {
  wxFileDialog dialog(over ? over : parent_, message, folder.empty() ? folder_ : folder, name,
                      wildcard.empty() ? wxString("*") : wildcard, style, wxDefaultPosition, wxDefaultSize,
                      "fileDialog");
  if (dialog.ShowModal() != wxID_OK) return {};
  const wxString path = dialog.GetPath();
  if (filter) *filter = dialog.GetFilterIndex();
  // The folder comes from the path: the dialog's own folder is the one it
  // was showing, not the chosen file's when a full path was typed.
  folder_ = wxFileName(path).GetPath();
  return path;
}

wxString FileChooser::ChooseTarget(const wxString& message, const wxString& wildcard, const wxString& extension) {
  // The dialog asks about the name it was given; a name that gets its
  // extension added afterwards is asked about here.
  const wxString chosen = Choose(message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chosen.empty()) return {};
  const wxString target = WithExtension(chosen, extension);
  if (target != chosen && wxFileName::Exists(target, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
      !AskReplace(parent_, wxFileName(target).GetFullName()))
    return {};
  return target;
}

bool AskReplace(wxWindow* parent, const wxString& name) {
  // TRANSLATORS: %s is a file's name.
  return wxMessageBox(wxString::Format(_("%s already exists.\nDo you want to replace it?"), name), _("Replace file"),
                      wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}

}  // namespace quorvel
