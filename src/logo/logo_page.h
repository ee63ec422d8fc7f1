#pragma once
#include "pages/page.h"

namespace quorvel {

class LogoPage : public Page {
 public:
  LogoPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabLogo", "Logo", runner) {}
};

}  // namespace quorvel
