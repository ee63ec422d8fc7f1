#pragma once
#include "pages/page.h"

namespace quorvel {

class AdvancedPage : public Page {
 public:
  AdvancedPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabAdvanced", "Advanced", runner) {}
};

}  // namespace quorvel
