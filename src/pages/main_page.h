#pragma once
#include <functional>

#include "pages/page.h"

namespace quorvel {

class MainPage : public Page {
 public:
  // `afterDebugLevel` runs right after the debug-level choice is built, before
  // anything else of the page: the frame creates its shared file dialog there.
  MainPage(wxNotebook* tabs, Runner& runner, std::function<void()> afterDebugLevel)
      : Page(tabs, "tabMain", "Main", runner), afterDebugLevel_(std::move(afterDebugLevel)) {}

  void Build() override;

 private:
  std::function<void()> afterDebugLevel_;
};

}  // namespace quorvel
