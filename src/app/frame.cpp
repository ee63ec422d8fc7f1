#include "app/frame.h"

#include <functional>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/compact_style.h"
#include "app/texts.h"
#include "app/translations.h"
#include "connect/connect_window.h"
#include "core/connect/identify.h"
#include "pages/logo_page.h"
#include "app/accessible.h"
#include "pages/advanced_page.h"
#include "pages/backup_page.h"
#include "pages/config_page.h"
#include "pages/main_page.h"
#include "messages/messages_window.h"
#include "phonedata/data_window.h"
#include "phone/phone_state_field.h"
#include "ussd/ussd_window.h"
#include "pages/ringtones_page.h"
#include "core/engine/box_text.h"
#include "core/engine/output_lines.h"
#include "app/status_bar.h"
#include "pages/sms_page.h"

namespace quorvel {

namespace {

// A notebook whose pages may be built when first shown: the owner builds a
// page on being told it is about to be shown, whether the program selects
// it or the user clicks its tab.
class PageBook : public wxNotebook {
 public:
  PageBook(wxWindow* parent, std::function<bool(std::size_t)> isBuilt, std::function<void(std::size_t)> build)
      : wxNotebook(parent, wxID_ANY, wxPoint(10, 10), wxSize(620, 250), 0, "Tabs"),
        isBuilt_(std::move(isBuilt)),
        build_(std::move(build)) {
    g_signal_connect(GetHandle(), "switch-page", G_CALLBACK(OnSwitch), this);
  }
  ~PageBook() override { g_signal_handlers_disconnect_by_data(GetHandle(), this); }

 protected:
  int DoSetSelection(std::size_t page, int flags) override {
    if (page < GetPageCount()) build_(page);
    return wxNotebook::DoSetSelection(page, flags);
  }

 private:
  // A tab clicked before its page was built: GTK is kept from showing the
  // stand-in, and the page is built and selected right after. wx's own
  // page-changing event cannot do this: GTK switches the page whatever a
  // handler of that event says, so only stopping GTK's signal keeps the
  // empty stand-in from ever being shown.
  static void OnSwitch(GtkNotebook* widget, GtkWidget*, guint page, PageBook* book) {
    if (book->IsBeingDeleted() || book->isBuilt_(page)) return;
    g_signal_stop_emission_by_name(widget, "switch-page");
    book->CallAfter([book, page] { book->SetSelection(page); });
  }

  std::function<bool(std::size_t)> isBuilt_;
  std::function<void(std::size_t)> build_;
};

// The Phone menu's "Phone data..." item; the menu is made here when no
// other item has made it first.
void AddPhoneDataItem(MainFrame* frame, wxMenuBar* bar) {
  const int at = bar->FindMenu(_("Phone"));
  wxMenu* phone = at == wxNOT_FOUND ? new wxMenu : bar->GetMenu(at);
  if (at == wxNOT_FOUND) bar->Insert(1, phone, _("&Phone"));
  const int id = wxWindow::NewControlId();
  phone->Append(id, _("Phone &data...") + "\tCtrl-D", _("The phone's messages, contacts, calendar and to-do list"));
  frame->Bind(
      wxEVT_MENU, [frame](wxCommandEvent&) { DataWindow::Open(frame, frame->GetRunner()); }, id);
}

template <class T>
Page* Make(wxNotebook* tabs, Runner& runner, Session& session) {
  return new T(tabs, runner, session);
}

}  // namespace

MainFrame::MainFrame(ToolHost& host)
    : wxFrame(nullptr, wxID_ANY, LoadingTitle(), wxPoint(10, 10), wxSize(10, 10),
              wxSYSTEM_MENU | wxCAPTION | wxCLOSE_BOX, "frame"),
      session_(this),
      runner_(this, session_, host),
      slots_{{{wxTRANSLATE("Main"), &Make<MainPage>},
              {wxTRANSLATE("Phone config"), &Make<ConfigPage>},
              {wxTRANSLATE("SMS"), &Make<SmsPage>},
              {wxTRANSLATE("Logo"), &Make<LogoPage>},
              {wxTRANSLATE("Ringtones"), &Make<RingtonesPage>},
              {wxTRANSLATE("Backup phone data"), &Make<BackupPage>},
              {wxTRANSLATE("Advanced"), &Make<AdvancedPage>}}} {
  // The theme draws the window's background. Without this, every repaint
  // would first set up a drawing context for an erase event nobody
  // handles, looking up the window's font and colours in the theme.
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  BuildMenus();
  SetStatusBar(new StatusBar(this));
  SetStatusText("GAMMU command line:");
  FitClientArea();
  Centre(wxBOTH);
  Bind(wxEVT_MENU, &MainFrame::OnQuit, this, wxID_EXIT);
  Bind(wxEVT_MENU, &MainFrame::OnAbout, this, wxID_ABOUT);
  Bind(wxEVT_MENU, &MainFrame::OnHelp, this, wxID_HELP);
  Bind(wxEVT_CHAR_HOOK, &MainFrame::OnKey, this);
  Show();

  BuildWindow();
}

// The messages window lives as long as this one and is destroyed with it,
// after the runner: the runner lets go of it first.
MainFrame::~MainFrame() { runner_.SetPhoneHolder(nullptr); }

MessagesWindow* MainFrame::OpenMessagesWindow() {
  MessagesWindow* window = MessagesWindow::Open(this, runner_.Host());
  window->SetMain(this);
  runner_.SetPhoneHolder(window);
  return window;
}

const std::vector<phonedata::Contact>* MainFrame::PhoneContacts() {
  const DataWindow* data = DataWindow::Of(this);
  return data && !data->Contacts().empty() ? &data->Contacts() : nullptr;
}

void MainFrame::BuildMenus() {
  auto* file = new wxMenu;
  file->Append(wxID_EXIT, _("E&xit") + "\tAlt-X", _("Quit this program"));
  auto* help = new wxMenu;
  help->Append(wxID_ABOUT, _("&About..."), _("Show about dialog"));
  help->Append(wxID_HELP, _("&Help..."), _("Show help"));
  auto* bar = new wxMenuBar;
  bar->Append(file, _("&File"));
  bar->Append(BuildPhoneMenu(), _("&Phone"));
  bar->Append(help, _("&Help"));
  AddPhoneDataItem(this, bar);
  SetMenuBar(bar);
}

void MainFrame::BuildWindow() {
  auto* panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(640, 276), wxTAB_TRAVERSAL, "panel");
  tabs_ = new PageBook(
      panel, [this](std::size_t index) { return slots_[index].page != nullptr; },
      [this](std::size_t index) { BuildPage(index); });

  // The page shown at start is built now; the others stand in as empty
  // panels until they are built.
  slots_[0].page = slots_[0].make(tabs_, runner_, session_);
  tabs_->AddPage(slots_[0].page, wxGetTranslation(slots_[0].caption));
  for (std::size_t i = 1; i < slots_.size(); ++i)
    tabs_->AddPage(new wxPanel(tabs_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "pageToBuild"),
                   wxGetTranslation(slots_[i].caption));

  output_ = new wxTextCtrl(this, wxID_ANY, "", wxPoint(0, 276), wxSize(633, 100), wxTE_MULTILINE | wxVSCROLL,
                           wxDefaultValidator, "OutputText");
  // TRANSLATORS: what a screen reader says for the main window's row of pages (tabs).
  Describe(tabs_, _("Pages"));
  output_->SetEditable(false);
  // The tool lines up its "Name : value" columns and draws logos with "#":
  // a fixed-width font keeps both straight.
  output_->SetFont(wxFontInfo(output_->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
  runner_.SetPane(output_);
  Describe(output_, _("GAMMU output"),
           new wxStaticText(panel, wxID_ANY, _("GAMMU output"), wxPoint(260, 262), wxSize(85, 15), wxST_NO_AUTORESIZE,
                            "OutputLabel"));
  auto* save = new wxButton(panel, wxID_ANY, _("Save output"), wxPoint(350, 260), wxSize(80, 20), 0, wxDefaultValidator,
                            "OutputSaveButton");
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runner_.SaveOutput(); });
}

void MainFrame::BuildPage(std::size_t index) {
  Slot& slot = slots_[index];
  if (slot.page) return;
  Page* page = slot.make(tabs_, runner_, session_);
  slot.page = page;
  wxWindow* standIn = tabs_->GetPage(index);
  tabs_->InsertPage(index, page, wxGetTranslation(slot.caption), false);
  // As a page leaves the notebook, a screen reader's bridge asks its tab
  // once more for its state, which GTK looks up through the tab's label, in
  // the notebook that no longer holds the page: GTK complains
  // (gtk_notebook_get_tab_label: assertion 'list != NULL' failed). With no
  // tabs shown GTK answers from the page itself. Tabs go and come back
  // before anything is drawn, so nothing shows on the screen.
  auto* book = GTK_NOTEBOOK(tabs_->GetHandle());
  gtk_notebook_set_show_tabs(book, FALSE);
  tabs_->RemovePage(index + 1);
  gtk_notebook_set_show_tabs(book, TRUE);
  standIn->Destroy();
}

void MainFrame::ReplyTo(const wxString& number) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].make != &Make<SmsPage>) continue;
    tabs_->SetSelection(i);
    BuildPage(i);
    auto* sms = dynamic_cast<SmsPage*>(slots_[i].page);
    if (!sms) return;
    sms->SetRecipient(number);
    Raise();
    sms->StartReply();
    return;
  }
}

bool MainFrame::AllPagesBuilt() const {
  for (const Slot& slot : slots_)
    if (!slot.page) return false;
  return true;
}

void MainFrame::OnIdle(wxIdleEvent& event) {
  event.Skip();
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].page) {
      BuildPage(i);
      if (!AllPagesBuilt()) event.RequestMore();
      return;
    }
  Unbind(wxEVT_IDLE, &MainFrame::OnIdle, this);
}

bool MainFrame::ProbeTool() {
  wxString folderProblem;
  const std::optional<std::string> first = runner_.Probe(&folderProblem);
  if (!first && !folderProblem.empty()) {
    // A tool on PATH is no help when its answer cannot be kept here.
    wxMessageBox(FitForBox(WorkingFolderText(wxGetCwd(), folderProblem)), wxGetTranslation(kWorkingFolderCaption),
                 wxOK | wxICON_ERROR, this);
    return false;
  }
  if (!first) {
    wxMessageBox(wxGetTranslation(kNotFoundText), wxGetTranslation(kNotFoundCaption), wxOK | wxICON_INFORMATION, this);
    return false;
  }
  session_.SetOs(CurrentOsFacts());
  ShowProbeAnswer(*first);
  return true;
}

void MainFrame::ShowProbeAnswer(const std::string& firstLine) {
  SetTitle(RunningTitle(session_.Os().osVer, DecodeToolText(firstLine)));
  toolConfigured_ = !connect::SaysNoConfiguration(firstLine);
  // What the tool talks to shows where the way to change it is.
  if (wxMenuItem* item = GetMenuBar()->FindItem(kConnectPhoneMenuId))
    item->SetHelp(_("Find, test and keep the phone the tool talks to.") + " " + DescribeSetUp(toolConfigured_));
}

wxMenu* MainFrame::BuildPhoneMenu() {
  auto* phone = new wxMenu;
  phone->Append(kConnectPhoneMenuId, Translated("&Connect phone\u2026"),
                _("Find, test and keep the phone the tool talks to."));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OpenConnectWindow(); }, kConnectPhoneMenuId);
  const int messages = wxWindow::NewControlId();
  phone->Append(messages, Translated("&Messages\u2026"),
                _("Messages the SMS daemon receives and sends, and the daemon itself"));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OpenMessagesWindow(); }, messages);
  const int ussd = wxWindow::NewControlId();
  // TRANSLATORS: a Phone menu item: opens the window that sends USSD codes such as *100#.
  phone->Append(ussd, Translated("&USSD\u2026"),
                _("Send a USSD code, such as a prepaid SIM's balance, and read the reply"));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { UssdWindow::Open(this, runner_); }, ussd);
  const int refresh = wxWindow::NewControlId();
  // TRANSLATORS: a Phone menu item: reads the battery, signal and network again for the status bar.
  phone->Append(refresh, _("Refresh phone &state"), _("Read the phone's battery, signal and network again"));
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent&) {
        if (phoneState_) phoneState_->Refresh();
      },
      refresh);
  const int smartphone = wxWindow::NewControlId();
  // TRANSLATORS: a Phone menu item: writes the phone's messages, calls, contacts and calendar for a smartphone.
  phone->Append(smartphone, Translated("&Export for a smartphone\u2026"),
                _("Write the phone's messages, calls, contacts and calendar in files a smartphone imports"));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { DataWindow::Open(this, runner_)->ExportForSmartphone(); }, smartphone);
  return phone;
}

void MainFrame::OpenConnectWindow() {
  ConnectWindow window(this, {runner_, [this] { return toolConfigured_; },
                              [this] {
                                if (const std::optional<std::string> first = ProbeAgain(runner_))
                                  ShowProbeAnswer(*first);
                              }});
  window.ShowModal();
}

void MainFrame::FitClientArea() {
  // Sized from the inside: a size for the whole window loses the window
  // manager's title bar from the client area, and the status bar then
  // covers the pane. The menu bar's height is known only once it is shown,
  // so this is done again then.
  SetClientSize(kFrameWidth, kClientHeight);
}

void MainFrame::Finish() {
  Show();
  FitClientArea();
  GetStatusBar()->Bind(wxEVT_LEFT_UP, &MainFrame::OnClickStatus, this);
  GetStatusBar()->Bind(wxEVT_RIGHT_UP, &MainFrame::OnClickStatus, this);
  Bind(wxEVT_IDLE, &MainFrame::OnIdle, this);
  phoneState_ = std::make_unique<PhoneStateField>(this, runner_);
}

void MainFrame::OnQuit(wxCommandEvent&) { Close(true); }

// Keys the whole window answers before any control sees them: a multi-line
// field would otherwise keep Ctrl+PageUp/PageDown for itself.
void MainFrame::OnKey(wxKeyEvent& event) {
  if (event.GetModifiers() != wxMOD_CONTROL) return event.Skip();
  const int key = event.GetKeyCode();
  if ((key == WXK_PAGEUP || key == WXK_PAGEDOWN) && tabs_) {
    tabs_->AdvanceSelection(key == WXK_PAGEDOWN);
    tabs_->SetFocus();
  } else if (key == 'Q') {
    Close(true);
  } else {
    event.Skip();
  }
}

void MainFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox(AboutText(), _("About Quorvel"), wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnHelp(wxCommandEvent&) {
  wxMessageBox(HelpText(), _("Quorvel HELP"), wxOK | wxICON_INFORMATION, this);
}

void MainFrame::OnClickStatus(wxMouseEvent& event) {
  event.Skip();
  runner_.ShowLastCommand();
}

MainFrame* StartUp(ToolHost& host) {
  ApplyCompactStyle();
  auto* frame = new MainFrame(host);
  if (!frame->ProbeTool()) {
    frame->Destroy();
    return nullptr;
  }
  frame->Finish();
  // The phone's state once the window shows, then every few minutes.
  frame->PhoneState()->Start();
  // A tool without a configuration reaches no phone: the assistant offers
  // one, over the window once it shows.
  if (!frame->ToolConfigured()) frame->CallAfter(&MainFrame::OpenConnectWindow);
  return frame;
}

}  // namespace quorvel
