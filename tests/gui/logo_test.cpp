#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "gui/fixture.h"
#include "pages/logo_page.h"
#include "core/engine/output_lines.h"

namespace quorvel::test {
namespace {

class LogoTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The previews draw the tool's drawing where it ends lines with a
    // carriage return and a line feed.
    setenv("PHONESIM_CRLF", "1", 1);
    ASSERT_NE(Start(), nullptr);
    page_ = dynamic_cast<LogoPage*>(frame_->Tabs()->GetPage(3));
    ASSERT_NE(page_, nullptr);
  }

  // A Get, with its result box answered; returns the box's text.
  wxString Get(const wxString& button) {
    wxString text;
    wxTEST_DIALOG(Press(button), ExpectMessageStarting("Logo download", &text));
    return text;
  }
  wxString Set(const wxString& button) {
    wxString text;
    wxTEST_DIALOG(Press(button), ExpectMessageStarting("Logo ", &text));
    return text;
  }
  void Load(const wxString& button, const std::string& path) {
    wxTEST_DIALOG(Press(button), ExpectFile(wxString::FromUTF8(path)));
  }

  std::string LastShell() const { return LastCall().shell; }

  // The picture, row by row, "#" for black.
  static std::string Picture(const LogoPreview& preview) {
    const LogoDrawing& drawing = preview.Drawing();
    std::string rows;
    for (int y = 0; y < drawing.height; ++y) {
      for (int x = 0; x < drawing.width; ++x)
        rows += drawing.black[static_cast<std::size_t>(y) * drawing.width + x] ? '#' : ' ';
      rows += "\n";
    }
    return rows;
  }
  // The rows of a drawing the simulator printed, in the same form.
  static std::string Rows(const std::string& drawing) {
    std::string rows = drawing.substr(drawing.find("\r\n") + 2);
    std::string out;
    for (char c : rows)
      if (c != '\r') out += c;
    return out;
  }

  LogoPage* page_ = nullptr;
};

TEST_F(LogoTest, GetJudgesTheDownloadBySize) {
  EXPECT_EQ(Get("LogoStartupGetButton"), "Logo downloaded and saved to LOGO.NLM");
  EXPECT_EQ(LastShell(), "gammu nothing --getbitmap STARTUP logo.nlm  >gammu.tmp");
  EXPECT_EQ(Status(), "GAMMU command line:   gammu nothing --getbitmap STARTUP logo.nlm  >gammu.tmp");
  EXPECT_TRUE(Exists(Path("logo.nlm")));
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "xxxx");
  EXPECT_EQ(Set("LogoStartupSetButton"), "Logo uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap STARTUP 'logo.nlm' >gammu.tmp");

  setenv("PHONESIM_ONLY", "--getbitmap", 1);
  setenv("PHONESIM_BYTES", "1000", 1);
  EXPECT_EQ(Get("LogoOperatorGetButton"), "Logo downloading FAILED!");
  // More than 1000 bytes is a download; these are no drawing, which the
  // preview says.
  setenv("PHONESIM_BYTES", "1001", 1);
  wxString text;
  wxTEST_DIALOG(Press("LogoOperatorGetButton"), ExpectMessageStarting("Logo download", &text),
                ExpectMessage("Failed! Please retry - ", "Message", wxICON_NONE));
  EXPECT_EQ(text, "Logo downloaded and saved to LOGO-OP.NLM");
  unsetenv("PHONESIM_BYTES");
}

TEST_F(LogoTest, AFailedDownloadLeavesNoLogo) {
  setenv("PHONESIM_ONLY", "--getbitmap", 1);
  setenv("PHONESIM_BYTES", "1000", 1);
  WriteBytes(Path("logo-op.nlm"), "from an earlier download");
  EXPECT_EQ(Get("LogoOperatorGetButton"), "Logo downloading FAILED!");
  EXPECT_FALSE(Exists(Path("logo-op.nlm"))) << "removed before the download";
  const wxString cli = frame_->GetRunner().Cli();
  wxTEST_DIALOG(Press("LogoOperatorSetButton"), ExpectMessage("No logo!", "Logo upload", wxICON_INFORMATION));
  EXPECT_EQ(frame_->GetRunner().Cli(), cli);
}

TEST_F(LogoTest, OperatorGetRunsTheDownloadThenTheDrawing) {
  EXPECT_EQ(Get("LogoOperatorGetButton"), "Logo downloaded and saved to LOGO-OP.NLM");
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].shell, "gammu nothing --getbitmap OPERATOR logo-op.nlm  >gammu.tmp");
  EXPECT_EQ(calls[2].shell, "gammu nothing --copybitmap logo-op.nlm >gammu.tmp");
  EXPECT_EQ(frame_->GetRunner().Cli(), "gammu nothing --copybitmap logo-op.nlm >gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Operator logo, width 72, height 14\n")) << Pane();

  EXPECT_EQ(Set("LogoOperatorSetButton"), "Logo uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap OPERATOR 'logo-op.nlm' '000 00' >gammu.tmp");
  EXPECT_EQ(LastCall().args.back(), "000 00");
  Find<wxTextCtrl>("LogoOperatorNetCode")->ChangeValue("310 410");
  setenv("PHONESIM_ONLY", "--setbitmap", 1);
  setenv("PHONESIM_BYTES", "1", 1);
  EXPECT_EQ(Set("LogoOperatorSetButton"), "Logo NOT uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap OPERATOR 'logo-op.nlm' '310 410' >gammu.tmp");
  // A NetCode of blanks only is no network code.
  Find<wxTextCtrl>("LogoOperatorNetCode")->ChangeValue("  ");
  unsetenv("PHONESIM_BYTES");
  EXPECT_EQ(Set("LogoOperatorSetButton"), "Logo uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap OPERATOR 'logo-op.nlm'  >gammu.tmp");
}

// A loaded file becomes the current logo once the tool has read it as one
// (whatever its name ends in); one it cannot read is refused with a box,
// and the current logo stays.
TEST_F(LogoTest, LoadTakesWhatTheToolReadsAndKeepsTheFolder) {
  ASSERT_EQ(mkdir(Path("my logos").c_str(), 0755), 0);
  ASSERT_EQ(std::system("gammu nothing --getbitmap STARTUP 'my logos/a.bmp' >/dev/null && "
                        "cp 'my logos/a.bmp' 'my logos/b.BMP' && "
                        "gammu nothing --getbitmap STARTUP 'my logos/c.txt' >/dev/null"),
            0);
  WriteBytes(Path("my logos/notes.txt"), "shopping list\n");
  Press("button");  // Identify: the last command before the loads
  std::size_t calls = Calls().size();

  Load("LogoStartupLoadButton", Path("my logos/a.bmp"));
  EXPECT_EQ(LastShell(), "gammu nothing --copybitmap '" + Path("my logos/a.bmp") + "' >gammu.tmp");
  calls += 2;  // the tool reads it as a logo, then draws it in the pane
  EXPECT_EQ(Calls().size(), calls);
  // Like every other button's, its line shows and is the last command.
  const wxString loaded = "gammu nothing --copybitmap '" + wxString::FromUTF8(Path("my logos/a.bmp")) + "' >gammu.tmp";
  EXPECT_EQ(frame_->GetRunner().Cli(), loaded);
  EXPECT_EQ(Status(), "GAMMU command line:   " + loaded);
  EXPECT_TRUE(Pane().StartsWith("Startup logo, width 84, height 48\n")) << Pane();
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "a.bmp");
  EXPECT_FALSE(Exists(Path("logo-check.tmp")));

  for (const char* name : {"b.BMP", "c.txt"}) {
    Load("LogoStartupLoadButton", Path(std::string("my logos/") + name));
    calls += 2;
    EXPECT_EQ(Calls().size(), calls) << name;
    EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), name);
  }
  // A file the tool does not read as a logo (its own drawing saved as text
  // is one: see the real tool's test).
  const wxString pane = Pane();
  wxString told;
  wxTEST_DIALOG(Press("LogoStartupLoadButton"), ExpectFile(Path("my logos/notes.txt")),
                ExpectMessageStarting("notes.txt cannot be used as a logo: the tool says \"", &told));
  EXPECT_TRUE(told.EndsWith("\"\nThe current logo is kept.")) << told;
  EXPECT_EQ(Calls().size(), ++calls);
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "c.txt");
  EXPECT_EQ(Pane(), pane);
  EXPECT_EQ(Set("LogoStartupSetButton"), "Logo uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap STARTUP '" + Path("my logos/c.txt") + "' >gammu.tmp");

  // A Get makes the download in the working folder the current logo,
  // whatever folder the last Load came from.
  Get("LogoStartupGetButton");
  EXPECT_EQ(Set("LogoStartupSetButton"), "Logo uploaded.");
  EXPECT_EQ(LastShell(), "gammu nothing --setbitmap STARTUP 'logo.nlm' >gammu.tmp");
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "c.txt");
  // A cancelled choice changes nothing.
  wxTEST_DIALOG(Press("LogoOperatorLoadButton"), ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Find<wxStaticText>("LogoOperatorNameText")->GetLabel(), "xxxx");
}

// A file the tool crashes on (ImageMagick's default BMP makes the real
// tool abort) is told as a crash, with the way out for a BMP.
TEST_F(LogoTest, AToolThatCrashesOnTheFileIsToldWithItsSignalAndAHint) {
  const std::string bin = Path("aborting");
  std::filesystem::create_directories(bin);
  WriteBytes(bin + "/gammu", "#!/bin/sh\nkill -ABRT $$\n");
  chmod((bin + "/gammu").c_str(), 0755);
  WriteBytes(Path("new.bmp"), "BM");
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  wxString told;
  wxTEST_DIALOG(Press("LogoStartupLoadButton"), ExpectFile(Path("new.bmp")),
                ExpectMessageStarting("new.bmp cannot be used as a logo: the tool crashed on it (ended by signal "
                                      "ABRT).",
                                      &told));
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(told.Contains("save the picture as BMP3")) << told;
  EXPECT_TRUE(told.EndsWith("The current logo is kept.")) << told;
  EXPECT_EQ(Find<wxStaticText>("LogoStartupNameText")->GetLabel(), "xxxx");
}

TEST_F(LogoTest, ConversionAsksTheFormatAndKeepsIt) {
  FormatChooser* chooser = page_->FormatDialog();
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_EQ(chooser->GetParent(), frame_);
  EXPECT_TRUE(Find<wxRadioButton>("ASCIIRadio")->GetValue());

  // No logo yet: nothing to convert, as for an upload.
  const std::size_t before = Calls().size();
  wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectMessage("No logo!", "Logo conversion", wxICON_INFORMATION));
  EXPECT_EQ(Calls().size(), before);

  Get("LogoStartupGetButton");
  bool asked = false;
  wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectFormat(nullptr, wxID_OK, &asked), ExpectFile(Path("start.txt")));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(chooser->IsShown());
  // The text form is the tool's drawing of the logo, which the program
  // copies once the tool has drawn it; the line shows the copy as a shell
  // would do it.
  EXPECT_EQ(LastShell(), "gammu nothing --copybitmap 'logo.nlm' >gammu.tmp");
  const std::string shown = LastShell() + " && cp gammu.tmp '" + Path("start.txt") + "'";
  EXPECT_EQ(frame_->GetRunner().Cli().utf8_string(), shown);
  EXPECT_EQ(Status().utf8_string(), "GAMMU command line:   " + shown);
  ASSERT_EQ(std::system("gammu nothing --copybitmap logo.nlm > drawing.txt"), 0);
  EXPECT_EQ(ReadBytes(Path("start.txt")), ReadBytes(Path("drawing.txt")));

  // A tool that fails draws nothing worth keeping: the copy is not made,
  // as after a shell's "&&".
  setenv("PHONESIM_ONLY", "--copybitmap", 1);
  setenv("PHONESIM_ERROR", "Error opening file for reading.", 1);
  wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectFormat(), ExpectFile(Path("failed.txt")));
  unsetenv("PHONESIM_ERROR");
  unsetenv("PHONESIM_ONLY");
  EXPECT_EQ(Status().utf8_string(),
            "GAMMU command line:   " + LastShell() + " && cp gammu.tmp '" + Path("failed.txt") + "'");
  EXPECT_FALSE(std::ifstream(Path("failed.txt")).good()) << "copied after a failure";

  // BMP, remembered for the other kind; the clicked kind is converted.
  Get("LogoOperatorGetButton");
  wxTEST_DIALOG(Press("LogoOperatorSaveButton"), ExpectFormat("bmpRadio"), ExpectFile(Path("op.TXT")));
  EXPECT_EQ(LastShell(), "gammu nothing --copybitmap 'logo-op.nlm' '" + Path("op.TXT.bmp") + "' OPERATOR >gammu.tmp");
  EXPECT_EQ(ReadBytes(Path("op.TXT.bmp")).substr(0, 2), "BM");
  EXPECT_TRUE(Find<wxRadioButton>("bmpRadio")->GetValue());

  // Cancel in the chooser or in the save dialog: nothing runs.
  const std::size_t calls = Calls().size();
  wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectFormat(nullptr, wxID_CANCEL));
  wxTEST_DIALOG(Press("LogoStartupSaveButton"), ExpectFormat(), ExpectFile("", wxID_CANCEL));
  EXPECT_EQ(Calls().size(), calls);
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_EQ(page_->FormatDialog(), chooser);
}

// Get draws the tool's drawing in the preview of its kind, on every system.
TEST_F(LogoTest, GetDrawsTheToolsDrawingInThePreview) {
  for (const char* description : {"Linux 6.1 x86_64", "Windows 10 (build 19045)"}) {
    SCOPED_TRACE(description);
    frame_->GetSession().SetOs(OsFactsFrom(description));
    page_->Previews().startup.Clear();
    Get("LogoStartupGetButton");
    EXPECT_EQ(Picture(page_->Previews().startup), Rows(ReadBytes(Path("gammu.tmp"))));
  }
  const std::string startup = Picture(page_->Previews().startup);
  EXPECT_NE(startup.find('#'), std::string::npos);
  // Today's drawing, headed by the logo's kind and ended by line feeds only.
  unsetenv("PHONESIM_CRLF");
  page_->Previews().startup.Clear();
  Get("LogoStartupGetButton");
  EXPECT_EQ(ReadBytes(Path("gammu.tmp")).rfind("Startup logo, width 84, height 48\n", 0), 0u);
  EXPECT_EQ(Picture(page_->Previews().startup), startup);
  setenv("PHONESIM_CRLF", "1", 1);
  Get("LogoOperatorGetButton");
  EXPECT_EQ(Picture(page_->Previews().operator_), Rows(ReadBytes(Path("gammu.tmp"))));
  EXPECT_EQ(Picture(page_->Previews().startup), startup) << "the other kind is untouched";

  // A drawing the program cannot read: the box, and an empty preview.
  setenv("PHONESIM_ONLY", "--copybitmap", 1);
  setenv("PHONESIM_FROM_FILE", Path("short.txt").c_str(), 1);
  WriteBytes(Path("short.txt"), "x\r\n" + std::string(98, '#'));
  wxTEST_DIALOG(Press("LogoOperatorGetButton"), ExpectMessageStarting("Logo downloaded"),
                ExpectMessage("Failed! Please retry - ", "Message", wxICON_NONE));
  EXPECT_TRUE(page_->Previews().operator_.Empty());
  EXPECT_EQ(Picture(page_->Previews().startup), startup);

  // The pictures on the screen: every logo pixel, at its scale, as drawn.
  if (std::system("command -v import >/dev/null") != 0) GTEST_SKIP() << "no screenshot tool";
  unsetenv("PHONESIM_ONLY");
  unsetenv("PHONESIM_FROM_FILE");
  frame_->Tabs()->SetSelection(3);
  Get("LogoOperatorGetButton");
  frame_->Raise();
  Settle();
  ASSERT_EQ(std::system(("import -window root 'BMP3:" + Path("screen.bmp") + "'").c_str()), 0);
  wxImage screen;
  ASSERT_TRUE(screen.LoadFile(Path("screen.bmp"), wxBITMAP_TYPE_BMP));
  for (LogoPreview* preview : {&page_->Previews().startup, &page_->Previews().operator_}) {
    const LogoDrawing& drawing = preview->Drawing();
    const LogoPlacement place = preview->Placement();
    ASSERT_GE(place.scale, 1);
    const wxPoint origin = page_->ClientToScreen(preview->area.GetTopLeft() + wxPoint(place.x, place.y));
    int agree = 0;
    for (int y = 0; y < drawing.height; ++y)
      for (int x = 0; x < drawing.width; ++x) {
        const wxPoint at = origin + wxPoint(x * place.scale + place.scale / 2, y * place.scale + place.scale / 2);
        agree += (screen.GetRed(at.x, at.y) < 128) == drawing.black[static_cast<std::size_t>(y) * drawing.width + x];
      }
    EXPECT_EQ(agree, drawing.width * drawing.height);
  }
}

TEST_F(LogoTest, StopDuringADownloadRunsTheFailurePath) {
  setenv("PHONESIM_ONLY", "--getbitmap", 1);
  setenv("PHONESIM_BYTES", "600", 1);
  setenv("PHONESIM_HANG_MS", "5000", 1);
  wxTimer stop;
  stop.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    wxWindow* button = wxWindow::FindWindowByName("StopButton");
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  });
  stop.StartOnce(1500);
  EXPECT_EQ(Get("LogoOperatorGetButton"), "Logo downloading FAILED!");
  EXPECT_TRUE(Status().EndsWith(" (stopped)"));
}

TEST_F(LogoTest, ControlsSitWhereTheLayoutPutsThem) {
  struct Row {
    const char* name;
    wxRect rect;  // a zero size: the toolkit's own
    const char* caption;
  };
  const Row rows[] = {
      {"LogoStartupBox", {10, 5, 225, 116}, "Startup logo"},
      {"LogoStartupGetButton", {20, 20, 40, 20}, "Get"},
      {"LogoStartupLoadButton", {15, 95, 90, 20}, "Load from file"},
      {"LogoStartupSaveButton", {110, 95, 120, 20}, "Save/convert to file"},
      {"LogoStartupSetButton", {180, 20, 40, 20}, "Set"},
      {"LogoStartupNameLabel", {40, 75, 0, 0}, "File name: "},
      {"LogoStartupNameText", {110, 75, 0, 0}, "xxxx"},
      {"LogoOperatorBox", {10, 122, 225, 100}, "Operator logo"},
      {"LogoOperatorGetButton", {20, 137, 40, 20}, "Get"},
      {"LogoOperatorLoadButton", {15, 192, 90, 20}, "Load from file"},
      {"LogoOperatorSaveButton", {110, 192, 120, 20}, "Save/convert to file"},
      {"LogoOperatorSetButton", {180, 137, 40, 20}, "Set"},
      {"LogoOperatorNameLabel", {40, 162, 0, 0}, "File name: "},
      {"LogoOperatorNameText", {110, 162, 0, 0}, "xxxx"},
      {"LogoOperatorNetCodeLabel", {105, 175, 60, 20}, "NetCode"},
      {"LogoOperatorNetCode", {155, 174, 60, 20}, nullptr},
      {"LogoCallerGetButton", {330, 20, 40, 20}, "Get"},
      {"LogoCallerSetButton", {490, 20, 40, 20}, "Set"},
      {"PictureGetButton", {330, 120, 40, 20}, "Get"},
      {"PictureSetButton", {490, 120, 40, 20}, "Set"},
  };
  for (const Row& row : rows) {
    wxWindow* control = Find<wxWindow>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetPosition(), row.rect.GetPosition()) << row.name;
    if (row.rect.width) {
      EXPECT_EQ(control->GetSize(), row.rect.GetSize()) << row.name;
    }
    if (row.caption) {
      EXPECT_EQ(control->GetLabel(), row.caption) << row.name;
    }
  }
  EXPECT_EQ(Find<wxTextCtrl>("LogoOperatorNetCode")->GetValue(), "000 00");
}

// Caller logos and pictures are not offered: their buttons cannot be
// clicked and say why.
TEST_F(LogoTest, CallerLogoAndPictureButtonsAreNotAvailable) {
  for (const char* name : {"LogoCallerGetButton", "LogoCallerSetButton", "PictureGetButton", "PictureSetButton"}) {
    SCOPED_TRACE(name);
    auto* button = Find<wxButton>(name);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_TRUE(button->GetToolTipText().EndsWith(" is not available yet.")) << button->GetToolTipText();
  }
  EXPECT_EQ(Find<wxButton>("PictureSetButton")->GetToolTipText(), "Setting a picture is not available yet.");
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Status(), "GAMMU command line:");
}

}  // namespace
}  // namespace quorvel::test
