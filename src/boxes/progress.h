#pragma once
#include <functional>

#include <wx/dialog.h>

class wxStaticText;

namespace quorvel {

// The small window over the main window while a long command runs: what
// runs, for how long, a moving indicator, and Stop (Escape presses it;
// closing the window stops too).
class CommandProgress : public wxDialog {
 public:
  CommandProgress(wxWindow* parent, const wxString& shown, std::function<void()> onStop);

  void SetElapsedSeconds(long seconds);
  // The tool's latest line of progress, under the command line.
  void SetToolLine(const wxString& text);
  void MarkStopping();
  // While the tool's question is open, the box takes every answer: Stop is
  // not offered then (Escape in the box stops the command).
  void SetAsking(bool asking);

 private:
  wxStaticText* elapsed_ = nullptr;
  wxStaticText* toolLine_ = nullptr;
  std::function<void()> onStop_;
  bool stopping_ = false;
};

}  // namespace quorvel
