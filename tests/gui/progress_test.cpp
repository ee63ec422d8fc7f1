/*
 * Tests the window shown while a command runs. A command that answers quickly shows no window. A
 * hanging simulated tool is ended within a second by the Stop button, by Escape, or by closing the
 * window. Each test sets simulator environment variables and runs a line through the frame's
 * runner while a timer, still firing during that blocking run, inspects and acts on the progress
 * window. Afterwards the tests check that no process holds the marker and that the status and pane
 * show what the tool wrote.
 */
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "gui/fixture.h"
#include "support/engine_support.h"

namespace quorvel::test {
namespace {

class ProgressTest : public StartedGuiTest {
 protected:
  static wxWindow* ProgressWindow() { return wxWindow::FindWindowByName("CommandProgress"); }

  // Whether any process still has `marker` on its command line (the
  // bracket keeps the pattern from matching the shell that runs pgrep).
  static bool Running(const std::string& marker) {
    // For the marker "stopmarker1" the pattern is "s[t]opmarker1". It still matches the tool's
    // command line, but not the shell line that holds the pattern itself.
    const std::string pattern = marker.substr(0, 1) + "[" + marker.substr(1, 1) + "]" + marker.substr(2);
    // pgrep exits 0 only when some process matches, so a zero status means one is still running.
    return std::system(("pgrep -f '" + pattern + "' >/dev/null").c_str()) == 0;
  }

  // Runs a line that takes five seconds, and stops it after `stopAfterMs`
  // with `press`. Returns how long the run took after the stop.
  long RunAndStop(const wxString& line, const wxString& shown, int stopAfterMs,
                  const std::function<void(wxWindow*)>& press) {
    wxWindow* seen = nullptr;
    wxString shownInWindow;
    wxLongLong stoppedAt = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      seen = ProgressWindow();
      if (!seen) return;
      if (auto* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("CommandLine", seen)))
        shownInWindow = text->GetLabel();
      EXPECT_TRUE(seen->IsShown());
      EXPECT_TRUE(seen->IsEnabled());
      // The stop time is taken just before pressing, so the value returned runs from the stop
      // until Run returns.
      stoppedAt = wxGetLocalTimeMillis();
      press(seen);
    });
    timer.StartOnce(stopAfterMs);
    frame_->GetRunner().Run(test::Line(line).Masked(shown));
    const long after = (wxGetLocalTimeMillis() - stoppedAt).ToLong();
    EXPECT_NE(seen, nullptr) << "no progress window after " << stopAfterMs << " ms";
    EXPECT_EQ(shownInWindow, shown);
    // -1 means the timer never found the window, so nothing was pressed.
    return stoppedAt == 0 ? -1 : after;
  }
};

TEST_F(ProgressTest, QuickCommandsShowNoWindow) {
  // The tool answers after 600 ms. Polling every 50 ms must never find the window during that run.
  setenv("PHONESIM_DELAY_MS", "600", 1);
  bool seen = false;
  wxTimer timer;
  // Once set, seen stays true even after the window is gone.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { seen = seen || ProgressWindow(); });
  timer.Start(50);
  frame_->GetRunner().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  timer.Stop();
  EXPECT_FALSE(seen);
  EXPECT_EQ(Status(), "GAMMU command line:  gammu nothing --identify > gammu.tmp");
  EXPECT_TRUE(Pane().Contains("Nokia"));
}

TEST_F(ProgressTest, StopEndsTheToolAndShowsWhatItWrote) {
  setenv("PHONESIM_HANG_MS", "5000", 1);
  const wxString line = "gammu nothing --identify stopmarker1 > gammu.tmp";
  const long took = RunAndStop(line, line, 1500, [](wxWindow* window) {
    auto* stop = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("StopButton", window));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetLabel(), "Stop");
    // The click is sent straight to the button's handler, with no pointer or keyboard involved.
    wxCommandEvent click(wxEVT_BUTTON, stop->GetId());
    click.SetEventObject(stop);
    stop->GetEventHandler()->ProcessEvent(click);
  });
  EXPECT_GE(took, 0);
  // The tool would hang for 5000 ms, so ending under 1000 ms shows the stop ended it rather than
  // waited for it.
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(Running("stopmarker1"));
  EXPECT_TRUE(Pane().StartsWith("Device               : phonesim\n"));
  EXPECT_EQ(Status(), "GAMMU command line:   " + line + " (stopped)");
  EXPECT_EQ(frame_->GetRunner().Cli(), line);
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_TRUE(ProgressWindow() == nullptr || !ProgressWindow()->IsShown());
}

TEST_F(ProgressTest, AToolIgnoringThePoliteEndIsStillEnded) {
  setenv("PHONESIM_HANG_MS", "5000", 1);
  setenv("PHONESIM_IGNORE_TERM", "1", 1);
  // The shell waits for the tool here, so both must be ended.
  const wxString line = "gammu nothing --identify stopmarker2 > gammu.tmp; echo after >> gammu.tmp";
  // The window and status must show this masked line, not the one actually run.
  const wxString shown = "gammu nothing --entersecuritycode PIN **** > gammu.tmp";
  const long took = RunAndStop(line, shown, 1200, [](wxWindow* window) {
    // Keys go to the window under the pointer on a bare X server.
    wxWindow* stop = window->FindWindow(wxID_CANCEL);
    window->Raise();
    stop->SetFocus();
    wxUIActionSimulator keys;
    keys.MouseMove(stop->GetScreenRect().GetPosition() + wxPoint(5, 5));
    keys.Char(WXK_ESCAPE);
  });
  EXPECT_GE(took, 0);
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(Running("stopmarker2"));
  // No "after" in the pane shows the shell was ended too, before it could run its echo.
  EXPECT_FALSE(Pane().Contains("after"));
  EXPECT_EQ(frame_->GetRunner().Cli(), shown);
  EXPECT_EQ(Status(), "GAMMU command line:   " + shown + " (stopped)");
}

TEST_F(ProgressTest, ClosingTheWindowStopsToo) {
  setenv("PHONESIM_HANG_MS", "5000", 1);
  const wxString line = "gammu nothing --identify stopmarker3 > gammu.tmp";
  // Closing the window must stop the command just as Stop does.
  const long took = RunAndStop(line, line, 1200, [](wxWindow* window) { window->Close(); });
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(Running("stopmarker3"));
}

}  // namespace
}  // namespace quorvel::test
