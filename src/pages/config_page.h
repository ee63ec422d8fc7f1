#pragma once
#include "pages/page.h"

namespace quorvel {

class ConfigPage : public Page {
 public:
  ConfigPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabConfig", "Phone config", runner) {}
};

}  // namespace quorvel
