/*
 * Tests the main window's startup through the GuiTest fixture, which starts the program (Start or
 * StartUp) against a gammu tool whose answers are steered by PHONESIM_* environment variables and
 * PATH, and keeps the window in frame_. Each test checks one part of what startup leaves behind:
 * the title built from the version probe, the message box when the probe gets no answer, the tabs
 * and their pages built one per idle pass, the menus and their accelerators, the keyboard
 * shortcuts, and the window style. The last test checks that bitmaps the tool writes load in
 * wxImage pixel for pixel.
 */
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <wx/radiobut.h>

#include "app/texts.h"
#include "gui/fixture.h"
#include "support/engine_support.h"
#include "pages/page.h"

namespace quorvel::test {
namespace {

class StartupTest : public GuiTest {};

TEST_F(StartupTest, TitleCarriesOsAndOnlyTheFirstVersionLine) {
  // The file has a CRLF after its first line and two more lines after that, so the title can only
  // come out as expected if the probe keeps the first line and drops its \r.
  WriteBytes(Path("version.txt"), "Gammu 1.99.0-sim\r\nsecond line\nthird\n");
  setenv("PHONESIM_ONLY", "--version", 1);
  setenv("PHONESIM_FROM_FILE", Path("version.txt").c_str(), 1);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(frame_->GetTitle(), "Quorvel v. 0.3.30 running on " + wxGetOsDescription() + " Gammu 1.99.0-sim");
  EXPECT_EQ(frame_->GetSession().Os().osVer, wxGetOsDescription());
  EXPECT_EQ(frame_->GetSession().Os().slash, "/");
  EXPECT_EQ(frame_->GetSession().Os().cr, "\n");

  // The probe is the plain line, without a debug word.
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The probe redirects its answer into gammu.tmp and runs in the test's folder, which is where
  // startup reads it back.
  EXPECT_EQ(calls[0].shell, "gammu --version > gammu.tmp");
  EXPECT_EQ(calls[0].cwd, dir_);
}

TEST_F(StartupTest, StartsWithItsInitialState) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_TRUE(frame_->GetTitle().StartsWith("Quorvel v. 0.3.30 running on "));
  // With no PHONESIM variables set, this is the version line the tool answers with.
  EXPECT_TRUE(frame_->GetTitle().EndsWith(" Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)"));
  EXPECT_EQ(Status(), "GAMMU command line:");
  // No command has run yet, so the runner shows its empty command line.
  EXPECT_EQ(frame_->GetRunner().Cli(), "[nothing]");
  EXPECT_EQ(frame_->GetSession().DebugLevel(), "nothing");
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_FALSE(frame_->OutputText()->IsEditable());
  EXPECT_EQ(Pane(), "");

  wxNotebook* tabs = Find<wxNotebook>("Tabs");
  ASSERT_NE(tabs, nullptr);
  const char* captions[] = {"Main", "Phone config", "SMS", "Logo", "Ringtones", "Backup phone data", "Advanced"};
  const char* names[] = {"tabMain", "tabConfig", "tabSMS", "tabLogo", "tabRingtones", "tabBackup", "tabAdvanced"};
  ASSERT_EQ(tabs->GetPageCount(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(tabs->GetPageText(i), captions[i]);
    EXPECT_EQ(tabs->GetPage(i)->GetName(), names[i]);
  }
  EXPECT_EQ(tabs->GetSelection(), 0);
}

// The tool gives nothing back: the not-found box over the still loading
// window, and no main window afterwards.
TEST_F(StartupTest, NoAnswerShowsNotFoundBox) {
  struct Case {
    const char* what;
    bool hideTool;
    bool silent;
    bool staleOutput;
  };
  // hideTool puts a PATH without the tool in place, silent makes the tool print nothing, and
  // staleOutput leaves an old gammu.tmp behind, which must not be taken as this run's answer.
  const Case cases[] = {
      {"tool missing", true, false, false},
      {"empty version", false, true, false},
      {"stale gammu.tmp, tool missing", true, false, true},
      {"stale gammu.tmp, empty version", false, true, true},
  };
  // PATH is saved once, so each case can put it back whole after a case that hid the tool.
  const std::string fullPath = std::getenv("PATH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("PATH", c.hideTool ? NoToolPath().c_str() : fullPath.c_str(), 1);
    if (c.silent)
      setenv("PHONESIM_SILENT", "1", 1);
    else
      unsetenv("PHONESIM_SILENT");
    if (c.staleOutput) WriteBytes(Path("gammu.tmp"), "Gammu 1.0 from an earlier run\n");
    wxWindow* parent = nullptr;
    MainFrame* frame = nullptr;
    wxString titleAtBox;
    // wxTEST_DIALOG runs StartUp and answers the message box it expects, storing the box's parent
    // so the test can check that the loading window is what it covers.
    wxTEST_DIALOG(frame = StartUp(test::Host()),
                  ExpectMessage("Error: GAMMU executable must be into\n Quorvel folder or in your PATH!",
                                "GAMMU not found!", wxICON_INFORMATION, &parent));
    EXPECT_EQ(frame, nullptr);
    ASSERT_NE(parent, nullptr);
    // The loading title has two spaces before "loading...".
    EXPECT_EQ(parent->GetLabel(), "Quorvel v. 0.3.30  loading...");
    // The stale cases check that the old content was emptied rather than read as an answer.
    EXPECT_EQ(ReadBytes(Path("gammu.tmp")), "");
    // Idle time builds nothing for a window that is gone: no page is left.
    for (int pass = 0; pass < 8; ++pass) wxTheApp->ProcessIdle();
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
    for (const char* page : {"tabMain", "tabSMS", "tabAdvanced"})
      EXPECT_EQ(wxWindow::FindWindowByName(page), nullptr) << page;
  }
}

const char* const kPageNames[] = {"tabMain",      "tabConfig", "tabSMS",     "tabLogo",
                                  "tabRingtones", "tabBackup", "tabAdvanced"};

// The window is ready before the pages nobody looks at yet: each of them
// is built in idle time, one per pass, and after those passes all are.
TEST_F(StartupTest, IdleTimeBuildsEveryPageOnePerPass) {
  frame_ = StartUp(test::Host());
  ASSERT_NE(frame_, nullptr);
  wxNotebook* tabs = frame_->Tabs();
  const auto built = [&] {
    std::size_t count = 0;
    // A tab counts as built only once its page is a real Page; until then it holds some other
    // window.
    for (std::size_t i = 0; i < tabs->GetPageCount(); ++i) count += dynamic_cast<Page*>(tabs->GetPage(i)) != nullptr;
    return count;
  };
  EXPECT_EQ(built(), 1u) << "only the page shown at start";
  // Passes 1 to 6 each add one page, so after pass 6 the count is 7, which is every tab.
  for (std::size_t pass = 1; pass < 7; ++pass) {
    wxTheApp->ProcessIdle();
    EXPECT_EQ(built(), pass + 1);
  }
  EXPECT_TRUE(frame_->AllPagesBuilt());
  ASSERT_EQ(tabs->GetPageCount(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(tabs->GetPage(i)->GetName(), kPageNames[i]);
  EXPECT_EQ(tabs->GetSelection(), 0);
  // Their initial selections are made.
  EXPECT_TRUE(Find<wxRadioButton>("GetCategoryTodo")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("SMSLenRadio")->GetValue());
}

// A tab chosen before idle time got to its page shows the page complete,
// with its initial selections, whether the user clicks it (GTK switches
// pages itself) or the program selects it; never an empty stand-in.
TEST_F(StartupTest, ATabChosenRightAfterStartShowsItsPageComplete) {
  frame_ = StartUp(test::Host());
  ASSERT_NE(frame_, nullptr);
  wxNotebook* tabs = frame_->Tabs();
  std::vector<wxString> shown;
  // Records, for each page change, the name of the page it shows, or a marker name when the page
  // there is not yet a Page, so an empty page being shown would be caught.
  tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent& event) {
    wxWindow* page = tabs->GetPage(event.GetSelection());
    shown.push_back(dynamic_cast<Page*>(page) ? page->GetName() : wxString("(stand-in)"));
    event.Skip();
  });

  // Switching through GTK directly, as a click does, bypasses wxNotebook::SetSelection; the change
  // is waited for rather than checked at once.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(tabs->GetHandle()), 6);
  ASSERT_TRUE(WaitUntil([&] { return tabs->GetSelection() == 6; }));
  EXPECT_EQ(tabs->GetPage(6)->GetName(), "tabAdvanced");
  EXPECT_NE(Find<wxWindow>("NokiaGetOperatorButton"), nullptr);

  // Selecting from the program is the other way in; it is checked at once, with no wait.
  tabs->SetSelection(5);
  EXPECT_EQ(tabs->GetSelection(), 5);
  EXPECT_EQ(tabs->GetPage(5)->GetName(), "tabBackup");
  EXPECT_TRUE(Find<wxRadioButton>("GetCategoryTodo")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("GetAllCategoriesTodo")->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("GetMemDC")->GetValue());

  // Exactly two changes happened, and each showed its built page.
  EXPECT_EQ(shown, (std::vector<wxString>{"tabAdvanced", "tabBackup"}));
  // Once idle time has built the rest, the order and captions are as ever.
  ASSERT_TRUE(WaitUntil([this] { return frame_->AllPagesBuilt(); }));
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(tabs->GetPage(i)->GetName(), kPageNames[i]);
  EXPECT_EQ(tabs->GetPageText(5), "Backup phone data");
}

TEST_F(StartupTest, AboutAndHelpBoxes) {
  ASSERT_NE(Start(), nullptr);
  wxString about, help;
  wxWindow* aboutParent = nullptr;
  // The menu event is sent straight to the frame; the about box must have the frame as its parent.
  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_MENU, wxID_ABOUT);
        frame_->ProcessWindowEvent(event);
      },
      ExpectMessage(AboutText(), "About Quorvel", wxICON_INFORMATION, &aboutParent));
  EXPECT_EQ(aboutParent, frame_);
  const wxString text = AboutText();
  EXPECT_TRUE(text.Contains("C++")) << text;
  EXPECT_TRUE(text.Contains("this OPENSOURCE program: write me at ")) << text;
  EXPECT_TRUE(text.Contains("@example.org.\n\nVersions information:\n")) << text;
  EXPECT_TRUE(text.EndsWith("then, I'll work on 0.0.4, 0.0.5,... till next release.\n"));

  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_MENU, wxID_HELP);
        frame_->ProcessWindowEvent(event);
      },
      ExpectMessage(HelpText(), "Quorvel HELP", wxICON_INFORMATION));
  const wxString helpText = HelpText();
  EXPECT_TRUE(helpText.StartsWith("This program is a Graphical User Interface (GUI) for the\nprogram GAMMU (http"));
  EXPECT_TRUE(
      helpText.Contains("\n\nFor more info about GAMMU, please visit the above site.\n\n"
                        " If you want to contribute to the writing of this GUI,\n"
                        "please contact me at "));
  EXPECT_TRUE(helpText.Contains("wxwidgets.org"));
  EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(StartupTest, MenusCarryLabelsAcceleratorAndHelpStrings) {
  ASSERT_NE(Start(), nullptr);
  wxMenuBar* bar = frame_->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Phone");
  EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
  struct Item {
    int id;
    const char* label;
    const char* help;
  };
  const Item items[] = {{wxID_EXIT, "E&xit\tAlt-X", "Quit this program"},
                        {wxID_ABOUT, "&About...", "Show about dialog"},
                        {wxID_HELP, "&Help...", "Show help"}};
  for (const Item& item : items) {
    wxMenuItem* found = bar->FindItem(item.id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetItemLabel(), item.label);
    EXPECT_EQ(found->GetHelp(), item.help);
  }
  // GetAccel returns a new entry that the caller owns, so it is held in a unique_ptr.
  std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(wxID_EXIT)->GetAccel());
  ASSERT_NE(accel, nullptr);
  EXPECT_EQ(accel->GetFlags(), wxACCEL_ALT);
  EXPECT_EQ(accel->GetKeyCode(), 'X');

  // FindMenuItem matches the label without its mnemonic and accelerator, so "Phone data..." finds
  // "Phone &data...\tCtrl-D".
  wxMenuItem* data = bar->FindItem(bar->FindMenuItem("Phone", "Phone data..."));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetItemLabel(), "Phone &data...\tCtrl-D");
  std::unique_ptr<wxAcceleratorEntry> dataKey(data->GetAccel());
  ASSERT_NE(dataKey, nullptr);
  EXPECT_EQ(dataKey->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(dataKey->GetKeyCode(), 'D');
}

TEST_F(StartupTest, FileExitClosesTheWindow) {
  ASSERT_NE(Start(), nullptr);
  bool closed = false;
  frame_->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    closed = true;
    // Exit closes by force, so the close cannot be vetoed.
    EXPECT_FALSE(event.CanVeto());
    event.Skip();
  });
  wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
  frame_->ProcessWindowEvent(exit);
  EXPECT_TRUE(closed);
  // The frame is only queued for deletion; the next idle pass destroys it.
  EXPECT_TRUE(wxPendingDelete.Member(frame_));
  wxTheApp->ProcessIdle();  // the frame is gone now
  // Cleared so the fixture does not reach the destroyed frame afterwards.
  frame_ = nullptr;
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

// Ctrl+PageUp and Ctrl+PageDown switch pages from any control, the SMS
// message field included, round from the last page to the first; Ctrl+Q
// ends the program as Alt+X does.
TEST_F(StartupTest, KeysSwitchPagesFromAnyControlAndCtrlQEnds) {
  ASSERT_NE(Start(), nullptr);
  wxNotebook* tabs = frame_->Tabs();
  // Keys go to the window under the pointer on a bare X server.
  wxUIActionSimulator().MouseMove(frame_->GetScreenRect().GetPosition() + wxPoint(100, 150));
  struct Step {
    int from;
    const char* focus;  // the control holding the focus
    int key;
    int to;
  };
  // {6, ..., PAGEDOWN, 0} wraps from the last page to the first, and {0, ..., PAGEUP, 6} wraps
  // back from the first to the last.
  const Step steps[] = {
      {2, "SMSText", WXK_PAGEDOWN, 3},          {2, "SMSText", WXK_PAGEUP, 1},
      {2, "SMSRecipientText", WXK_PAGEDOWN, 3}, {6, "SendCommandLineText", WXK_PAGEDOWN, 0},
      {0, "Debug[2]", WXK_PAGEUP, 6},           {5, "GetToDoStart", WXK_PAGEUP, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    tabs->SetSelection(step.from);
    wxWindow* control = Find<wxWindow>(step.focus);
    control->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == control; })) << "no focus";
    wxUIActionSimulator().Char(step.key, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return tabs->GetSelection() == step.to; })) << tabs->GetSelection();
  }
  // Had the control keys reached a text field, SMSText would hold characters.
  EXPECT_EQ(Find<wxTextCtrl>("SMSText")->GetValue(), "") << "the keys reached no field";

  bool closed = false;
  frame_->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    closed = true;
    event.Skip();
  });
  Find<wxWindow>("SMSText")->SetFocus();
  wxUIActionSimulator().Char('q', wxMOD_CONTROL);
  EXPECT_TRUE(WaitUntil([&] { return closed; }));
  // If the window never closed, the idle pass and the check that no window is left are skipped.
  if (!closed) return;
  wxTheApp->ProcessIdle();  // the frame is gone now
  frame_ = nullptr;
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

TEST_F(StartupTest, WindowCannotBeResizedMinimisedOrMaximised) {
  ASSERT_NE(Start(), nullptr);
  const long style = frame_->GetWindowStyleFlag();
  EXPECT_FALSE(style & wxRESIZE_BORDER);
  EXPECT_FALSE(style & wxMINIMIZE_BOX);
  EXPECT_FALSE(style & wxMAXIMIZE_BOX);
  EXPECT_TRUE(style & wxCAPTION);
  EXPECT_TRUE(style & wxSYSTEM_MENU);
  EXPECT_TRUE(style & wxCLOSE_BOX);
  // The layout's client area, whatever the menu bar, the status bar and a
  // window manager add around it (the journey window_layout checks it under
  // one).
  EXPECT_EQ(frame_->GetClientSize(), wxSize(640, 376));
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

// The simulator's bitmaps are real Windows bitmaps: the toolkit reads them
// pixel for pixel like its drawing.
TEST_F(StartupTest, SimulatorBitmapsOpenInImageReaders) {
  // The tool writes the operator logo to logo.bmp and prints its drawing, a header line followed
  // by one row of '#' and other characters per pixel row, into drawing.txt.
  ASSERT_EQ(std::system("gammu nothing --getbitmap OPERATOR logo.bmp > drawing.txt"), 0);
  wxImage image;
  ASSERT_TRUE(image.LoadFile(Path("logo.bmp"), wxBITMAP_TYPE_BMP));
  ASSERT_EQ(image.GetSize(), wxSize(72, 14));
  const std::string drawing = ReadBytes(Path("drawing.txt"));
  // Drops the header line, so the drawing rows start at index 0.
  const std::string rows = drawing.substr(drawing.find('\n') + 1);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 72; ++x) {
      // Each row has 72 characters plus its newline, which makes 73 per row: pixel (5, 2) is at
      // index 2*73+5 = 151, and '#' there means a red value of 0.
      const bool black = rows[y * 73 + x] == '#';
      EXPECT_EQ(image.GetRed(x, y), black ? 0 : 255) << x << "," << y;
    }
}

}  // namespace
}  // namespace quorvel::test
