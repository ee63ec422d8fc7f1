#include "boxes/restore_boxes.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

namespace quorvel {

bool AskRestore(wxWindow* parent, const wxString& text, const wxString& title, bool warning) {
  return wxMessageBox(text, title, wxYES_NO | wxNO_DEFAULT | (warning ? wxICON_WARNING : wxICON_QUESTION), parent) ==
         wxYES;
}

HeldChoice AskAboutHeld(wxWindow* parent, const wxString& text, const wxString& title) {
  wxMessageDialog box(parent, text, title, wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
  // TRANSLATORS: buttons of the box before restoring messages some of which the phone holds already.
  box.SetYesNoCancelLabels(_("&Skip those"), _("Restore &all"), _("Cancel"));
  const int chosen = box.ShowModal();
  if (chosen == wxID_CANCEL) return HeldChoice::kCancel;
  return chosen == wxID_YES ? HeldChoice::kSkip : HeldChoice::kAll;
}

}  // namespace quorvel
