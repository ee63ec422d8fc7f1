#include "boxes/box_layout.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include "app/accessible.h"
#include "core/engine/box_text.h"

namespace quorvel {

namespace {

wxRect ScreenBeside(wxWindow* window) {
  const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// A scrolled area as tall as its content, up to `maxHeight`.
void FitArea(wxScrolledWindow* area, int width, int maxHeight) {
  area->FitInside();
  const wxSize content = area->GetSizer()->GetMinSize();
  const bool scrolls = content.GetHeight() > maxHeight;
  // Room for the scroll bar beside the content when there is one.
  area->SetMinSize(
      wxSize(std::min(width, content.GetWidth()) + (scrolls ? 20 : 0), std::min(content.GetHeight(), maxHeight)));
}

}  // namespace

int BoxWidth(wxWindow* parent) { return std::max(200, std::min(560, ScreenBeside(parent).GetWidth() - 80)); }

void AddBoxText(wxWindow* box, wxSizer* into, const wxString& text, const wxString& name) {
  auto* area = new wxScrolledWindow(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, name + "Area");
  area->SetScrollRate(0, 10);
  auto* label = new wxStaticText(area, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, name);
  label->SetLabelText(FitForBox(text));
  const int width = BoxWidth(box->GetParent());
  label->Wrap(width);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label);
  area->SetSizer(sizer);
  FitArea(area, width, ScreenBeside(box->GetParent()).GetHeight() / 2);
  into->Add(area, wxSizerFlags().Border(wxALL, 12));
  Describe(area, label->GetLabelText(), label);
}

BoxButtons::BoxButtons(wxWindow* box)
    : box_(box),
      area_(new wxScrolledWindow(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "Answers")),
      rows_(new wxWrapSizer(wxHORIZONTAL)) {
  area_->SetScrollRate(0, 10);
  area_->SetSizer(rows_);
  // TRANSLATORS: what a screen reader says for the area of a box's answer buttons.
  Describe(area_, _("Answers"));
}

wxWindow* BoxButtons::Parent() const { return area_; }

void BoxButtons::Add(wxButton* button) { rows_->Add(button, wxSizerFlags().Border(wxALL, 3)); }

void BoxButtons::PlaceIn(wxSizer* into) {
  const int width = BoxWidth(box_->GetParent());
  // The wrap sizer lays its rows out for the width it is given.
  rows_->SetMinSize(wxSize(std::min(width, rows_->CalcMin().GetWidth()), -1));
  rows_->SetDimension(wxPoint(0, 0), wxSize(width, 0));
  rows_->Layout();
  wxSize needed = rows_->CalcMin();
  if (needed.GetWidth() > width) {
    // Rows of the box's width: as many buttons a row as fit.
    rows_->InformFirstDirection(wxHORIZONTAL, width, -1);
    needed = rows_->CalcMin();
  }
  area_->SetVirtualSize(needed);
  area_->SetMinSize(wxSize(std::min(width, needed.GetWidth()) + 20,
                           std::min(needed.GetHeight(), ScreenBeside(box_->GetParent()).GetHeight() / 3)));
  into->Add(area_, wxSizerFlags().Center().Border(wxALL, 10));
}

}  // namespace quorvel
