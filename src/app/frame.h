#pragma once
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "runner/runner.h"

class wxNotebook;
class wxTextCtrl;

namespace quorvel {

class FormatChooser;
class Page;
struct LogoPreviews;

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 441;

// The main window. Construction builds it up to the pages' controls; the
// tool probe and the last start-up steps follow in StartUp().
class MainFrame : public wxFrame {
 public:
  MainFrame();
  ~MainFrame() override;

  // Asks the tool for its version. When nothing comes back, shows the
  // not-found box and returns false; otherwise sets the OS facts and the title.
  bool ProbeTool();
  // Initial selections and the status-bar click, once the tool has answered.
  void Finish();

  Runner& GetRunner() { return runner_; }
  wxTextCtrl* OutputText() const { return output_; }
  wxNotebook* Tabs() const { return tabs_; }

 private:
  void BuildMenus();
  void BuildPages();
  void OnQuit(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnClickStatus(wxMouseEvent& event);

  Runner runner_;
  wxNotebook* tabs_ = nullptr;
  wxTextCtrl* output_ = nullptr;
  std::vector<Page*> selectionOrder_;
  // Built early in start-up, handed to the Logo page when it is built.
  FormatChooser* formatDialog_ = nullptr;
  std::unique_ptr<LogoPreviews> logoPreviews_;
};

// The whole start-up up to the event loop. Returns the shown main window, or
// nullptr when the tool gave no answer (the not-found box has been shown and
// the window is gone).
MainFrame* StartUp();

}  // namespace quorvel
