#pragma once
// Windows beside the main window that keep what they hold for the rest of
// the session: closed by the user, they only hide; the program's own end
// still destroys them.
#include <wx/toplevel.h>

namespace quorvel {

inline void HideWhenClosed(wxTopLevelWindow* window) {
  window->Bind(wxEVT_CLOSE_WINDOW, [window](wxCloseEvent& event) {
    if (event.CanVeto()) {
      window->Hide();
      event.Veto();
    } else {
      event.Skip();
    }
  });
}

}  // namespace quorvel
