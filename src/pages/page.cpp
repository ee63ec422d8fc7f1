#include "pages/page.h"

#include <wx/notebook.h>

namespace quorvel {

Page::Page(wxNotebook* tabs, const wxString& name, const wxString& caption, Runner& runner)
    : wxPanel(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      runner_(runner) {
  tabs->AddPage(this, caption);
}

}  // namespace quorvel
