#include "pages/format_chooser.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

namespace quorvel {

FormatChooser::FormatChooser(wxWindow* parent, const Names& names, std::vector<Format> formats,
                             std::function<void()> onSave)
    : wxFrame(parent, wxID_ANY, "File format", wxPoint(10, 10), wxSize(200, 150), wxDEFAULT_FRAME_STYLE, names.frame),
      onSave_(std::move(onSave)),
      formats_(std::move(formats)) {
  CentreOnParent();
  auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(200, 150), wxTAB_TRAVERSAL, names.panel);
  for (const Format& format : formats_)
    radios_.push_back(new wxRadioButton(panel, wxID_ANY, format.caption, format.pos, wxDefaultSize, 0,
                                        wxDefaultValidator, format.name));
  auto* save = new wxButton(panel, wxID_ANY, "Save", wxPoint(10, 80), wxDefaultSize, 0, wxDefaultValidator, names.save);
  auto* cancel =
      new wxButton(panel, wxID_ANY, "Cancel", wxPoint(100, 80), wxDefaultSize, 0, wxDefaultValidator, names.cancel);
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (onSave_) onSave_();
  });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // Closing with the main window still there only hides the chooser, so
    // the next conversion can show it again.
    if (event.CanVeto() && GetParent() && !GetParent()->IsBeingDeleted()) {
      event.Veto();
      Hide();
    } else {
      event.Skip();
    }
  });
}

const FormatChooser::Format& FormatChooser::Selected() const {
  for (std::size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->GetValue()) return formats_[i];
  return formats_.front();
}

void FormatChooser::Select(std::size_t index) { radios_.at(index)->SetValue(true); }

}  // namespace quorvel
