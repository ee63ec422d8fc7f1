#include "phone/phone_state_field.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "runner/runner.h"

namespace quorvel {

namespace {
// A turn missed while a command ran or a box was open comes this much later.
constexpr int kRetryMs = 15000;
}  // namespace

PhoneStateField::PhoneStateField(wxFrame* frame, Runner& runner)
    : frame_(frame), runner_(runner), tool_(runner, /*unprompted=*/true) {
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // The phone is asked only when nothing else is going on: no command
    // running (its wait lets timers tick) and no box open.
    bool busy = runner_.Busy();
    for (const wxWindow* window : wxTopLevelWindows) {
      const auto* dialog = dynamic_cast<const wxDialog*>(window);
      busy = busy || (dialog && dialog->IsModal() && dialog->IsShown());
    }
    if (!busy) Refresh();
    // A phone that said nothing is not asked again by itself: an absent
    // phone can keep the tool waiting for its time-out every few minutes.
    if (busy || !state_.Empty()) timer_.StartOnce(busy ? kRetryMs : kEveryMs);
  });
}

PhoneStateField::~PhoneStateField() { timer_.Stop(); }

void PhoneStateField::Start() {
  started_ = true;
  timer_.StartOnce(kFirstReadMs);
}

void PhoneStateField::Stop() {
  started_ = false;
  timer_.Stop();
}

bool PhoneStateField::Refresh() {
  // A command running (its wait turns every window off) or a box open:
  // this read waits for the next turn.
  if (reading_ || !frame_->IsEnabled()) return false;
  reading_ = true;
  state_ = phone::ReadPhoneState(tool_);
  reading_ = false;
  Show();
  // Asked for and answered: the timed reads go on (again).
  if (!state_.Empty() && !timer_.IsRunning() && started_) timer_.StartOnce(kEveryMs);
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
