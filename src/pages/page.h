#pragma once
// What every notebook page has: its panel, the runner it sends commands
// through, a step that builds its controls and one that applies its initial
// selections after the tool has answered.
#include <wx/panel.h>

class wxNotebook;

namespace quorvel {

class Runner;

class Page : public wxPanel {
 public:
  Page(wxNotebook* tabs, const wxString& name, const wxString& caption, Runner& runner);

  // Creates the page's controls and binds their handlers.
  virtual void Build() {}
  // Sets the selections and the words that mirror them.
  virtual void ApplyInitialSelection() {}

 protected:
  Runner& runner_;
};

}  // namespace quorvel
