#pragma once
#include <wx/statusbr.h>

namespace quorvel {

// The one-field status bar. wx draws it itself on GTK, so screen readers
// would see an empty panel: its accessible name follows its text.
class StatusBar : public wxStatusBar {
 public:
  explicit StatusBar(wxWindow* parent);

 protected:
  void DoUpdateStatusText(int number) override;
};

}  // namespace quorvel
