#include "app/frame.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/accessible_names.h"
#include "app/compact_style.h"
#include "app/texts.h"
#include "logo/logo_page.h"
#include "pages/advanced_page.h"
#include "pages/backup_page.h"
#include "pages/config_page.h"
#include "pages/main_page.h"
#include "ringtone/ringtones_page.h"
#include "runner/output_lines.h"
#include "runner/shell.h"
#include "runner/status_bar.h"
#include "sms/sms_page.h"

namespace quorvel {

MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, LoadingTitle(), wxPoint(10, 10), wxSize(10, 10),
              wxSYSTEM_MENU | wxCAPTION | wxCLOSE_BOX, "frame"),
      runner_(this) {
  // The theme draws the window's background. Without this, every repaint
  // would first set up a drawing context for an erase event nobody
  // handles, looking up the window's font and colours in the theme.
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  SetSize(kFrameWidth, kFrameHeight);
  Centre(wxBOTH);
  formatDialog_ = LogoPage::MakeFormatDialog(this);

  BuildMenus();
  SetStatusBar(new StatusBar(this));
  SetStatusText("GAMMU command line:");
  Bind(wxEVT_MENU, &MainFrame::OnQuit, this, wxID_EXIT);
  logoPreviews_ = LogoPage::MakePreviews();
  Bind(wxEVT_MENU, &MainFrame::OnAbout, this, wxID_ABOUT);
  Bind(wxEVT_MENU, &MainFrame::OnHelp, this, wxID_HELP);
  Show();

  BuildPages();
}

MainFrame::~MainFrame() = default;

void MainFrame::BuildMenus() {
  auto* file = new wxMenu;
  file->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");
  auto* help = new wxMenu;
  help->Append(wxID_ABOUT, "&About...", "Show about dialog");
  help->Append(wxID_HELP, "&Help...", "Show help");
  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(help, "&Help");
  SetMenuBar(bar);
}

void MainFrame::BuildPages() {
  auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(640, 276), wxTAB_TRAVERSAL, "panel");
  tabs_ = new wxNotebook(panel, wxID_ANY, wxPoint(10, 10), wxSize(620, 250), 0, "Tabs");

  auto* mainPage = new MainPage(tabs_, runner_);
  auto* config = new ConfigPage(tabs_, runner_);
  auto* sms = new SmsPage(tabs_, runner_);
  auto* logo = new LogoPage(tabs_, runner_, formatDialog_, std::move(logoPreviews_));
  auto* ringtones = new RingtonesPage(tabs_, runner_);
  auto* backup = new BackupPage(tabs_, runner_);
  auto* advanced = new AdvancedPage(tabs_, runner_);

  output_ = new wxTextCtrl(this, wxID_ANY, "", wxPoint(0, 276), wxSize(633, 100),
                           wxTE_MULTILINE | wxVSCROLL, wxDefaultValidator, "OutputText");
  output_->SetEditable(false);
  runner_.SetPane(output_);
  new wxStaticText(panel, wxID_ANY, "GAMMU output", wxPoint(260, 262), wxSize(85, 15),
                   wxST_NO_AUTORESIZE, "OutputLabel");
  auto* save = new wxButton(panel, wxID_ANY, "Save output", wxPoint(350, 260), wxSize(80, 20), 0,
                            wxDefaultValidator, "OutputSaveButton");
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runner_.SaveOutput(); });

  mainPage->Build();
  config->Build();
  backup->Build();
  ringtones->BuildReads();  // they share the Backup page's read handlers
  sms->Build();
  advanced->Build();
  logo->Build();
  ringtones->Build();
  selectionOrder_ = {mainPage, sms, backup, ringtones};
  NameControlsForScreenReaders(this);
}

bool MainFrame::ProbeTool() {
  RemoveFile(kOutputFile);
  const wxString probe = wxString("gammu --version > ") + kOutputFile;
  ShellCall(probe, probe, this);  // whatever went wrong shows as no answer
  wxFileName out(kOutputFile);
  if (!out.FileExists() || out.GetSize() == 0) {
    wxMessageBox(kNotFoundText, kNotFoundCaption, wxOK | wxICON_INFORMATION, this);
    return false;
  }
  const std::string first = FirstLineOf(kOutputFile);
  runner_.SetOs(CurrentOsFacts());
  SetTitle(RunningTitle(runner_.Os().osVer, DecodeToolText(first)));
  return true;
}

void MainFrame::Finish() {
  for (Page* page : selectionOrder_) page->ApplyInitialSelection();
  Show();
  GetStatusBar()->Bind(wxEVT_LEFT_UP, &MainFrame::OnClickStatus, this);
  GetStatusBar()->Bind(wxEVT_RIGHT_UP, &MainFrame::OnClickStatus, this);
}

void MainFrame::OnQuit(wxCommandEvent&) { Close(true); }

void MainFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox(AboutText(), "About Quorvel", wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnHelp(wxCommandEvent&) {
  wxMessageBox(HelpText(), "Quorvel HELP", wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnClickStatus(wxMouseEvent& event) {
  event.Skip();
  runner_.ShowLastCommand();
}

MainFrame* StartUp() {
  ApplyCompactStyle();
  auto* frame = new MainFrame;
  if (!frame->ProbeTool()) {
    frame->Destroy();
    return nullptr;
  }
  frame->Finish();
  return frame;
}

}  // namespace quorvel
