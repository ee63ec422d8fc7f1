/*
 * Builds a modal dialog with one radio button per given format, at the format's own position and
 * under its own name, plus Save and Cancel, and reports which format was picked. formats_ and
 * radios_ are filled in the same order, so an index means the same entry in both. Callers Select a
 * starting index, then call Choose, and read Selected only when Choose returns true.
 */
#include "pages/format_chooser.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/translation.h>

namespace quorvel {

FormatChooser::FormatChooser(wxWindow* parent, const Names& names, std::vector<Format> formats)
    : wxDialog(parent, wxID_ANY, _("File format"), wxPoint(10, 10), wxSize(200, 150), wxDEFAULT_DIALOG_STYLE,
               names.frame),
      formats_(std::move(formats)) {
  auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(200, 150), wxTAB_TRAVERSAL, names.panel);
  for (const Format& format : formats_)
    radios_.push_back(new wxRadioButton(panel, wxID_ANY, format.caption, format.pos, wxDefaultSize, 0,
                                        wxDefaultValidator, format.name));
  auto* save =
      new wxButton(panel, wxID_OK, _("Save"), wxPoint(10, 80), wxDefaultSize, 0, wxDefaultValidator, names.save);
  new wxButton(panel, wxID_CANCEL, _("Cancel"), wxPoint(100, 80), wxDefaultSize, 0, wxDefaultValidator, names.cancel);
  SetClientSize(200, 150);
  // Enter chooses; Escape and the close box answer Cancel, as in any box.
  save->SetDefault();
  SetDefaultItem(save);
  SetAffirmativeId(wxID_OK);
  SetEscapeId(wxID_CANCEL);
  CentreOnParent();
}

bool FormatChooser::Choose() {
  CentreOnParent();
  return ShowModal() == wxID_OK;
}

const FormatChooser::Format& FormatChooser::Selected() const {
  for (std::size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->GetValue()) return formats_[i];
  // When no button is checked, the first format is returned.
  return formats_.front();
}

// at() throws std::out_of_range for an index past the last button.
void FormatChooser::Select(std::size_t index) { radios_.at(index)->SetValue(true); }

}  // namespace quorvel
