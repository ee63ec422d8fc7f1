#pragma once
// The phone's state (battery, signal, network) in a status bar field of
// its own beside the command line: read once the tool has answered at
// start, on request, and every few minutes while no command runs and no
// box is open. A phone that cannot say shows nothing.
#include <wx/timer.h>

#include "core/phone/phone_state.h"
#include "core/phone/tool_access.h"

class wxFrame;

namespace quorvel {

class Runner;

class PhoneStateField {
 public:
  // The first read comes as soon as the window is up, before the user is
  // likely to start anything: a quick read then never stands in the way.
  static constexpr int kFirstReadMs = 100;
  static constexpr int kEveryMs = 3 * 60 * 1000;

  PhoneStateField(wxFrame* frame, Runner& runner);
  ~PhoneStateField();

  // Reads the state now and shows it; false while it is being read or the
  // window is turned off (nothing is read then).
  bool Refresh();
  // The first read soon, then one every few minutes; a turn that comes
  // while a command runs or a box is open is taken a little later. A phone
  // that says nothing stops them until a Refresh gets an answer.
  void Start();
  // No more reads by themselves (a Refresh still reads).
  void Stop();

  const phone::PhoneState& State() const { return state_; }
  // What the field shows; empty when the phone said nothing.
  wxString Shown() const;

 private:
  void Show();

  wxFrame* frame_;
  Runner& runner_;
  phone::ToolAccess tool_;
  wxTimer timer_;
  phone::PhoneState state_;
  bool reading_ = false;
  bool started_ = false;  // the timed reads are wanted
};

}  // namespace quorvel
