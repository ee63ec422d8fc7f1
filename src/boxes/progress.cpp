/*
 * Builds the window shown while a command runs: the command line, the tool's latest line, a
 * spinner, the elapsed seconds and a Stop button. Stop, Escape (through the Cancel id) and the
 * close box all call onStop_, and the window never closes itself. Once MarkStopping has run,
 * stopping_ stays true, so SetAsking cannot enable Stop again.
 */
#include "boxes/progress.h"

#include <wx/translation.h>
#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace quorvel {

CommandProgress::CommandProgress(wxWindow* parent, const wxString& shown, std::function<void()> onStop)
    : wxDialog(parent, wxID_ANY, _("Running"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX,
               "CommandProgress"),
      onStop_(std::move(onStop)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* line =
      new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE, "CommandLine");
  // The line as it runs, "&" included: a label would read it as a mnemonic.
  line->SetLabelText(shown);
  // Middle ellipsizing takes effect only once the width is capped. A long command keeps its start
  // and end within 560 pixels.
  line->SetMaxSize(wxSize(560, -1));
  top->Add(line, wxSizerFlags().Expand().Border(wxALL, 10));
  // The fixed 300-pixel width with no autoresize keeps changing tool lines from resizing the
  // window. Longer lines end in an ellipsis.
  toolLine_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1),
                               wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE, "ToolLine");
  top->Add(toolLine_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* busy = new wxActivityIndicator(this, wxID_ANY);
  busy->Start();
  row->Add(busy, wxSizerFlags().Center().Border(wxRIGHT, 8));
  // The label starts at 1 s rather than 0, in the same format SetElapsedSeconds uses.
  elapsed_ = new wxStaticText(this, wxID_ANY, wxString::Format(_("Running for %ld s"), 1L), wxDefaultPosition,
                              wxDefaultSize, 0, "Elapsed");
  row->Add(elapsed_, wxSizerFlags(1).Center());
  auto* stop =
      new wxButton(this, wxID_CANCEL, _("Stop"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "StopButton");
  row->Add(stop, wxSizerFlags().Center().Border(wxLEFT, 8));
  top->Add(row, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
  SetSizerAndFit(top);
  // The minimum width is set after the first fit, then the window is refitted so the minimum takes
  // effect.
  SetMinSize(wxSize(320, -1));
  Fit();

  stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onStop_(); });
  // Escape acts as a press of the button whose id is wxID_CANCEL, which is Stop.
  SetEscapeId(wxID_CANCEL);
  // When the close cannot be vetoed, onStop_ still runs.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();  // the runner removes this window itself
    onStop_();
  });
  CentreOnParent();
  // Stop has the keys whenever the window is in sight; made while a box of
  // the run is open, the window must not take them from the box.
  Bind(wxEVT_SHOW, [this, stop](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) stop->SetFocus();
  });
}

void CommandProgress::SetElapsedSeconds(long seconds) {
  elapsed_->SetLabel(wxString::Format(_("Running for %ld s"), seconds));
}

void CommandProgress::SetToolLine(const wxString& text) {
  // The label is compared first, so a repeated line does not relabel and redraw the text.
  if (toolLine_->GetLabelText() != text) toolLine_->SetLabelText(text);
}

void CommandProgress::SetAsking(bool asking) {
  // Stop is looked up by its id rather than stored. stopping_ keeps it disabled after MarkStopping
  // even when the asking ends.
  if (wxWindow* stop = FindWindow(wxID_CANCEL)) stop->Enable(!asking && !stopping_);
}

void CommandProgress::MarkStopping() {
  stopping_ = true;
  elapsed_->SetLabel(_("Stopping..."));
  if (wxWindow* stop = FindWindow(wxID_CANCEL)) stop->Disable();
}

}  // namespace quorvel
