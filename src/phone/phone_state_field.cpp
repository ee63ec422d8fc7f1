#include "phone/phone_state_field.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

namespace quorvel {

PhoneStateField::PhoneStateField(wxFrame* frame, Runner& runner) : frame_(frame), tool_(runner) {
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // A command's wait and a box run loops of their own inside the main
    // one: the phone is asked only when nothing else is going on.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    const bool busy = active && wxTheApp && active != wxTheApp->GetMainLoop();
    if (!busy) Refresh();
    timer_.StartOnce(busy ? kFirstReadMs * 10 : kEveryMs);
  });
}

PhoneStateField::~PhoneStateField() { timer_.Stop(); }

void PhoneStateField::Start() { timer_.StartOnce(kFirstReadMs); }

void PhoneStateField::Stop() { timer_.Stop(); }

bool PhoneStateField::Refresh() {
  // A command running (its wait turns every window off) or a box open:
  // this read waits for the next turn.
  if (reading_ || !frame_->IsEnabled()) return false;
  reading_ = true;
  state_ = phone::ReadPhoneState(tool_);
  reading_ = false;
  Show();
  return true;
}

wxString PhoneStateField::Shown() const { return wxString::FromUTF8(phone::StateLine(state_)); }

void PhoneStateField::Show() {
  wxStatusBar* bar = frame_->GetStatusBar();
  if (!bar) return;
  const wxString text = Shown();
  if (text.empty()) {
    // Nothing to say: the command line has the whole bar, as before.
    if (bar->GetFieldsCount() > 1) bar->SetFieldsCount(1);
    return;
  }
  if (bar->GetFieldsCount() < 2) {
    const wxString line = bar->GetStatusText(0);
    bar->SetFieldsCount(2);
    bar->SetStatusText(line, 0);
  }
  const int widths[] = {-1, bar->GetTextExtent(text).GetWidth() + 24};
  bar->SetStatusWidths(2, widths);
  bar->SetStatusText(text, 1);
}

}  // namespace quorvel
