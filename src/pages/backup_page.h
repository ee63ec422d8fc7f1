#pragma once
#include "pages/page.h"

namespace quorvel {

class BackupPage : public Page {
 public:
  BackupPage(wxNotebook* tabs, Runner& runner) : Page(tabs, "tabBackup", "Backup phone data", runner) {}
};

}  // namespace quorvel
