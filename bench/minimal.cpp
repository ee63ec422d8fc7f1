// The reference for start-up: the least wx program of the same window shape
// (frame, menus, status bar, notebook of seven empty pages, output pane) that
// runs the same probe. It ends at its first idle moment, ready for input.
#include <wx/wx.h>
#include <wx/notebook.h>

#include "ready.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

extern char** environ;

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "loading...", wxPoint(10, 10), wxSize(640, 441),
                              wxSYSTEM_MENU | wxCAPTION | wxCLOSE_BOX);
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "E&xit\tAlt-X");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About...");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(help, "&Help");
    frame->SetMenuBar(bar);
    frame->CreateStatusBar(1);
    frame->Show();
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(640, 276));
    auto* tabs = new wxNotebook(panel, wxID_ANY, wxPoint(10, 10), wxSize(620, 250));
    for (int i = 0; i < 7; ++i) tabs->AddPage(new wxPanel(tabs), wxString::Format("Page %d", i + 1));
    new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 276), wxSize(633, 100), wxTE_MULTILINE | wxTE_READONLY);
    const char* const argv[] = {"/bin/sh", "-c", "gammu --version > gammu.tmp", nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
      waitpid(pid, nullptr, 0);
    char line[1024] = "";
    if (FILE* in = std::fopen("gammu.tmp", "rb")) {
      if (!std::fgets(line, sizeof line, in)) line[0] = 0;
      std::fclose(in);
    }
    frame->SetTitle(wxString("running on ") + wxGetOsDescription() + " " + line);
    Bind(wxEVT_IDLE, [](wxIdleEvent&) { ReportReadyAndExit(); });
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
