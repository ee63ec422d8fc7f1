#include "pages/main_page.h"

namespace quorvel {

void MainPage::Build() {
  if (afterDebugLevel_) afterDebugLevel_();
}

}  // namespace quorvel
