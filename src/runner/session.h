#pragma once
// What the pages share besides the runner: the debug-level word every tool
// line carries (the runner puts it in), the file dialog that remembers the last folder, and the
// facts about the system the program runs on.
#include <wx/string.h>

#include "boxes/file_chooser.h"
#include "core/engine/os_facts.h"

class wxWindow;

namespace quorvel {

class Session {
 public:
  // File dialogs open over `dialogParent` (the main window).
  explicit Session(wxWindow* dialogParent) : os_(OsFactsFrom("Linux")), files_(dialogParent) {}

  const wxString& DebugLevel() const { return debugLevel_; }
  void SetDebugLevel(const wxString& word) { debugLevel_ = word; }

  const OsFacts& Os() const { return os_; }
  void SetOs(const OsFacts& os) { os_ = os; }

  FileChooser& Files() { return files_; }

 private:
  wxString debugLevel_ = "nothing";
  OsFacts os_;
  FileChooser files_;
};

}  // namespace quorvel
