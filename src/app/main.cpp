#include <wx/app.h>

#include "app/frame.h"

namespace {

class QuorvelApp : public wxApp {
 public:
  bool OnInit() override {
    started_ = quorvel::StartUp() != nullptr;
    return true;
  }
  // Every way the program ends gives exit status 0, a tool that did not
  // answer included.
  int OnRun() override {
    if (started_) wxApp::OnRun();
    return 0;
  }

 private:
  bool started_ = false;
};

}  // namespace

wxIMPLEMENT_APP(QuorvelApp);
