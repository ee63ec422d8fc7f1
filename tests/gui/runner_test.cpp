#include <fcntl.h>
#include <signal.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/fixture.h"
#include "support/engine_support.h"
#include "runner/shell.h"

namespace quorvel::test {
namespace {

class RunnerTest : public StartedGuiTest {
 protected:
  Runner& R() { return frame_->GetRunner(); }
  Session& S() { return frame_->GetSession(); }
};

// Each way of showing a command takes its steps before the run, seen from
// inside the page's question (which stands between the early steps and the
// recording of the line), and leaves what it should afterwards.
// The line copies gammu.tmp where the test can see what the run found.
constexpr const char* kLine = "cat gammu.tmp > seen.txt; echo ran > gammu.tmp";

TEST_F(RunnerTest, KindsTakeTheirStepsInOrder) {
  using Look = Command::Look;
  struct Case {
    const char* name;
    Command command;
    bool removes;        // gammu.tmp gone before the run
    bool clears;         // pane emptied once the question is answered
    bool records;        // CLI set to the shown line
    const char* status;  // status bar afterwards; nullptr: unchanged
  };
  const Case cases[] = {
      {"shown", test::Line(kLine), false, true, true, "GAMMU command line:   shown"},
      {"identify", test::Line(kLine).Shown(Look::kIdentify), false, true, true, "GAMMU command line:  shown"},
      {"bare", test::Line(kLine).Shown(Look::kBare), false, true, true, "shown"},
      {"fresh bare", test::Line(kLine).Shown(Look::kBare).Fresh(), true, true, true, "shown"},
      {"pane kept", test::Line(kLine).KeepingPane(), false, false, true, "GAMMU command line:   shown"},
      {"fresh, pane kept", test::Line(kLine).KeepingPane().Fresh(), true, false, true, "GAMMU command line:   shown"},
      {"unrecorded", test::Line(kLine).Unrecorded(), false, true, false, "GAMMU command line:   shown"},
      {"hidden", test::Line(kLine).Shown(Look::kHidden).Unrecorded().KeepingPane(), false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_->OutputText()->ChangeValue("earlier output");
    R().SetStatus("before");
    R().Run(test::Line(": > gammu.tmp").Masked("earlier"));  // CLI now "earlier"
    WriteBytes(Path("gammu.tmp"), "stale\n");
    R().SetStatus("before");
    frame_->OutputText()->ChangeValue("earlier output");

    wxString paneAtQuestion, cliAtQuestion, paneAtRun = "(not seen)";
    bool existedAtQuestion = false;
    // The pane as it stands while the tool runs, seen from the event loop
    // the run keeps going.
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (Exists(Path("running"))) paneAtRun = Pane();
    });
    const auto question = [&] {
      paneAtQuestion = Pane();
      cliAtQuestion = R().Cli();
      existedAtQuestion = Exists(Path("gammu.tmp"));
      watch.Start(10);
      return true;
    };
    Command command(c.command);
    command.words = ": > running; sleep 0.2; rm running; " + command.words;
    EXPECT_TRUE(R().Run(command.Masked("shown"), question));
    watch.Stop();
    // The pane empties only after the confirmation, whatever the kind: a
    // declined command must change nothing. A clearing kind empties it
    // before the run; the answer then replaces it.
    EXPECT_EQ(paneAtQuestion, "earlier output");
    EXPECT_EQ(paneAtRun, c.clears ? "" : "earlier output");
    EXPECT_EQ(cliAtQuestion, "earlier");
    EXPECT_EQ(existedAtQuestion, !c.removes);
    // Whatever the kind, the run itself starts without the last output.
    EXPECT_EQ(ReadBytes(Path("seen.txt")), "");
    EXPECT_EQ(R().Cli(), c.records ? "shown" : "earlier");
    EXPECT_EQ(Status(), c.status ? c.status : "before");
    EXPECT_EQ(Pane(), "ran\n");
  }
}

TEST_F(RunnerTest, ADeclinedQuestionRunsNothingAndKeepsTheLastCommand) {
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  const wxString status = Status();
  const std::size_t callsBefore = Calls().size();
  const wxString pane = Pane();
  ASSERT_FALSE(pane.empty());
  EXPECT_FALSE(R().Run(Command::Tool(" --reset SOFT").Shown(Command::Look::kBare), [] { return false; }));
  EXPECT_EQ(Pane(), pane);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(R().Cli(), "gammu nothing --identify > gammu.tmp");
  EXPECT_EQ(Calls().size(), callsBefore);
}

TEST_F(RunnerTest, ShowsTheRunLineMaskedAndSendsItWhole) {
  R().Run(Command::Tool(" --entersecuritycode  PIN 1234").Masked(" --entersecuritycode  PIN ****"));
  EXPECT_EQ(Status(), "GAMMU command line:   gammu nothing --entersecuritycode  PIN **** > gammu.tmp");
  EXPECT_EQ(R().Cli(), "gammu nothing --entersecuritycode  PIN **** > gammu.tmp");
  const auto calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().shell, "gammu nothing --entersecuritycode  PIN 1234 > gammu.tmp");
}

TEST_F(RunnerTest, AMessageLineShowsWithoutItsRedirection) {
  R().Run(Command::Tool(" --identify").Unrecorded().ShownWithoutRedirection());
  EXPECT_EQ(Status(), "GAMMU command line:   gammu nothing --identify");
  const auto calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().shell, "gammu nothing --identify > gammu.tmp");
  EXPECT_TRUE(Pane().Contains("Manufacturer         : Nokia\n"));
}

TEST_F(RunnerTest, IdentifyThroughTheSimulatorShowsItsAnswer) {
  S().SetDebugLevel("text");
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  EXPECT_EQ(Status(), "GAMMU command line:  gammu text --identify > gammu.tmp");
  EXPECT_EQ(R().Cli(), "gammu text --identify > gammu.tmp");
  EXPECT_TRUE(Pane().StartsWith("Device               : phonesim\nManufacturer"));
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"gammu", "text", "--identify"}));
}

TEST_F(RunnerTest, TheLineReachesTheShellAsUtf8WithEmptyStdinAndNothingElseOfOurs) {
  R().Run(Command::Tool(wxString::FromUTF8(" --identify 'Grüße 😀'")));
  const auto calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().args.back(), "Grüße 😀");
  EXPECT_EQ(calls.back().shell, "gammu nothing --identify 'Grüße 😀' > gammu.tmp");

  // Even when our own standard input holds unread data, the shell's is empty.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "LEAK\n", 5), 5);
  const int saved = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  const wxString reads = "timeout 5 cat > got.txt; echo done >> got.txt";
  ShellCall(Host(), reads, reads, nullptr);
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(ReadBytes(Path("got.txt")), "done\n");

  // A file we hold open (without close-on-exec) does not reach the shell,
  // and a signal we ignore is back to its default there.
  const std::string held = std::to_string(fds[1]);
  const auto oldPipe = signal(SIGPIPE, SIG_IGN);
  const wxString looks = "test -e /proc/$$/fd/" + held +
                         " && echo open > fd.txt || echo closed > fd.txt; "
                         "grep SigIgn /proc/$$/status > sig.txt";
  ShellCall(Host(), looks, looks, nullptr);
  signal(SIGPIPE, oldPipe);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(ReadBytes(Path("fd.txt")), "closed\n");
  const std::string ignored = ReadBytes(Path("sig.txt"));
  ASSERT_EQ(ignored.rfind("SigIgn:", 0), 0u) << ignored;
  const unsigned long long mask = std::stoull(ignored.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << ignored;
}

// Standard input larger than a pipe holds reaches the tool while the window
// waits, a slow reader's too, and then ends: a tool reading to the end
// finishes by itself.
TEST_F(RunnerTest, StandardInputOfAnySizeReachesTheTool) {
  std::string input;
  for (int i = 0; input.size() < 200 * 1000; ++i) input += std::to_string(i) + "\n";
  R().Run(test::Line("wc -c > gammu.tmp").Input(input));
  EXPECT_EQ(Pane(), std::to_string(input.size()) + "\n");
  R().Run(test::Line("while read -r n; do case $n in *000) sleep 0.02;; esac; echo \"$n\"; done | tail -n 1 > "
                     "gammu.tmp")
              .Input(input));
  EXPECT_EQ(Pane(), input.substr(input.rfind('\n', input.size() - 2) + 1));
}

TEST_F(RunnerTest, ShellCallStaysPaintedBusyAndBlocksInput) {
  setenv("PHONESIM_DELAY_MS", "1000", 1);
  WriteBytes(Path("gammu.tmp"), "earlier\n");
  int ticks = 0, busyTicks = 0;
  bool tried = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;
    if (wxIsBusy()) ++busyTicks;
    if (tried) return;
    tried = true;
    // A real click and a handed-in click on Save output, Alt+X and the close
    // box: none may get through.
    wxButton* save = Find<wxButton>("OutputSaveButton");
    wxUIActionSimulator mouse;
    mouse.MouseMove(save->GetScreenPosition() + wxPoint(10, 10));
    mouse.MouseClick();
    Click(save);
    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    frame_->ProcessWindowEvent(exit);
    frame_->Close();
  });
  timer.Start(100);
  const auto started = wxGetLocalTimeMillis();
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  const auto took = wxGetLocalTimeMillis() - started;
  timer.Stop();
  EXPECT_GE(took, 1000);
  EXPECT_GE(ticks, 5);
  // The busy cursor comes up after the first tenth of a second.
  EXPECT_GE(busyTicks, ticks - 2);
  EXPECT_FALSE(Exists(Path("output.txt")));
  EXPECT_FALSE(frame_->IsBeingDeleted());
  EXPECT_FALSE(wxPendingDelete.Member(frame_));
  EXPECT_TRUE(frame_->IsShown());
  // While it ran, the status bar already showed the line.
  EXPECT_EQ(Status(), "GAMMU command line:  gammu nothing --identify > gammu.tmp");
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(Pane().Contains("Nokia"));
  // Afterwards the same real click gets through.
  wxUIActionSimulator mouse;
  mouse.MouseMove(Find<wxButton>("OutputSaveButton")->GetScreenPosition() + wxPoint(10, 10));
  mouse.MouseClick();
  EXPECT_TRUE(WaitUntil([this] { return Exists(Path("output.txt")); }));
}

// --- The output pane ---------------------------------------------------

// An answer longer than the pane shows says so on the status bar, in a
// fixed-width font that keeps the tool's columns straight.
TEST_F(RunnerTest, ThePaneSaysWhenItShowsOnlyPartOfTheAnswer) {
  for (const int lines : {100, 101, 656}) {
    SCOPED_TRACE(lines);
    R().Run(test::Line("seq 1 " + std::to_string(lines) + " > gammu.tmp").Masked("shown"));
    EXPECT_EQ(Status(), lines == 100 ? wxString("GAMMU command line:   shown")
                                     : wxString::Format("GAMMU command line:   shown (100 of %d lines shown: Save "
                                                        "output keeps them all)",
                                                        lines));
  }
  EXPECT_EQ(frame_->OutputText()->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE);
  EXPECT_TRUE(frame_->OutputText()->GetFont().IsFixedWidth());
}

// An answer too long to count at once leaves the window free: the status
// bar says the rest is being counted, then gives the count; a status put
// there meanwhile by someone else stays.
TEST_F(RunnerTest, AVeryLongAnswerIsCountedWhileTheWindowGoesOn) {
  const std::string run = "seq 1 400000 > gammu.tmp";  // 2.6 MB
  R().Run(test::Line(run).Masked("shown"));
  EXPECT_EQ(Status(),
            "GAMMU command line:   shown (100 lines shown, the rest still being counted: Save output keeps "
            "them all)");
  EXPECT_EQ(Pane().BeforeFirst('\n'), "1");
  EXPECT_TRUE(WaitUntil([this] {
    return Status() == "GAMMU command line:   shown (100 of 400000 lines shown: Save output keeps them all)";
  })) << Status();

  const auto settle = [] {
    for (int i = 0; i < 20; ++i) {
      wxMilliSleep(50);
      wxYield();
    }
  };
  R().Run(test::Line(run).Masked("shown"));
  R().SetStatus("the page's own words");
  settle();
  EXPECT_EQ(Status(), "the page's own words");

  // A later answer ends the count of the one before.
  R().Run(test::Line(run).Masked("shown"));
  R().Run(test::Line("seq 1 5 > gammu.tmp").Masked("second"));
  settle();
  EXPECT_EQ(Status(), "GAMMU command line:   second");
  EXPECT_EQ(Pane(), "1\n2\n3\n4\n5\n");
}

TEST_F(RunnerTest, PaneShowsTheFirstHundredLines) {
  std::string bytes;
  for (int i = 1; i <= 250; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  WriteBytes(Path("gammu.tmp"), bytes);
  R().GammuShowOutput();
  wxString expected;
  for (int i = 1; i <= 100; ++i) expected += wxString::Format("line %d\n", i);
  EXPECT_EQ(Pane(), expected);

  // Save output still copies all 250.
  R().SaveOutput();
  EXPECT_EQ(ReadBytes(Path("output.txt")), bytes);
}

TEST_F(RunnerTest, PaneShowsLongLinesInPiecesAndOddBytesAsText) {
  WriteBytes(Path("gammu.tmp"), std::string(2500, 'x') + "\n" +
                                    "Gr\xC3\xBC\xC3\x9F"
                                    "e\n" +
                                    "abc\xff\xfe\n" + std::string("nul\0end\n", 8));
  R().GammuShowOutput();
  const wxArrayString lines = wxSplit(Pane(), '\n', 0);
  ASSERT_EQ(lines.size(), 7u);  // six lines and what follows the last line end
  EXPECT_EQ(lines[0].length(), 1022u);
  EXPECT_EQ(lines[1].length(), 1022u);
  EXPECT_EQ(lines[2].length(), 456u);
  EXPECT_EQ(lines[3], wxString::FromUTF8("Grüße"));
  EXPECT_EQ(lines[4], wxString::FromUTF8("abcÿþ"));
  EXPECT_EQ(lines[5], wxString::FromUTF8("nul\xEF\xBF\xBD"
                                         "end"));
}

TEST_F(RunnerTest, PaneOnOtherSystemsDropsLastCharacterAndEndsWithCrLf) {
  S().SetOs(OsFactsFrom("Windows 10 (build 19045)"));
  WriteBytes(Path("gammu.tmp"), "one\r\n\r\nthree");
  R().GammuShowOutput();
  // The text control reports its line ends as line feeds.
  wxString shown = Pane();
  shown.Replace("\r\n", "\n");
  EXPECT_EQ(shown, "on\n\nthre\n");
}

TEST_F(RunnerTest, EmptyOutputShowsNothingAndMissingOutputSaysSo) {
  frame_->OutputText()->ChangeValue("old");
  WriteBytes(Path("gammu.tmp"), "");
  R().GammuShowOutput();  // no box expected: the hook fails the test on any
  EXPECT_EQ(Pane(), "");

  frame_->OutputText()->ChangeValue("old");
  std::remove(Path("gammu.tmp").c_str());
  wxWindow* parent = frame_;
  wxTEST_DIALOG(R().GammuShowOutput(),
                ExpectMessage("Error in reading gammu's output: gammu.tmp not found!", "Error", wxICON_NONE, &parent));
  EXPECT_EQ(Pane(), "");
  EXPECT_EQ(parent, nullptr);
}

// --- Save output ---------------------------------------------------------

TEST_F(RunnerTest, SaveOutputCopiesEveryByteAndOverwrites) {
  std::string all;
  for (int i = 0; i < 256 * 300; ++i) all += static_cast<char>(i % 256);
  WriteBytes(Path("gammu.tmp"), all);
  Click(Find<wxButton>("OutputSaveButton"));
  EXPECT_EQ(ReadBytes(Path("output.txt")), all);

  WriteBytes(Path("gammu.tmp"), "short\n");
  Click(Find<wxButton>("OutputSaveButton"));
  EXPECT_EQ(ReadBytes(Path("output.txt")), "short\n");

  WriteBytes(Path("gammu.tmp"), "");
  Click(Find<wxButton>("OutputSaveButton"));
  EXPECT_TRUE(Exists(Path("output.txt")));
  EXPECT_EQ(ReadBytes(Path("output.txt")), "");
}

TEST_F(RunnerTest, SaveOutputFailuresAreToldAndLoseNothing) {
  WriteBytes(Path("output.txt"), "saved earlier\n");
  std::remove(Path("gammu.tmp").c_str());
  wxString text;
  wxTEST_DIALOG(R().SaveOutput(), ExpectMessageStarting("The output was not saved: cannot read gammu.tmp", &text));
  EXPECT_TRUE(text.Contains("No such file")) << text;
  EXPECT_EQ(ReadBytes(Path("output.txt")), "saved earlier\n");

  std::remove(Path("output.txt").c_str());
  WriteBytes(Path("gammu.tmp"), "new\n");
  ASSERT_EQ(mkdir(Path("output.txt").c_str(), 0755), 0);
  wxTEST_DIALOG(R().SaveOutput(), ExpectMessage("The output was not saved: output.txt is not a regular file.",
                                                "Save output", wxICON_ERROR));
}

// --- The last-command box -----------------------------------------------

TEST_F(RunnerTest, LastCommandBoxOpensFromTheStatusBar) {
  wxStatusBar* bar = frame_->GetStatusBar();
  wxWindow* parent = nullptr;
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetEventObject(bar);
  wxTEST_DIALOG(
      bar->GetEventHandler()->ProcessEvent(up),
      ExpectMessage("Last GAMMU command line:\n\n[nothing]", "Gammu command line", wxICON_INFORMATION, &parent));
  EXPECT_EQ(parent, frame_);

  S().SetDebugLevel("text");
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  // The SMS road leaves the last command as it was.
  WriteBytes(Path("sms.txt"), "hi");
  R().Run(Command::Tool(" --sendsms TEXT 123 < sms.txt")
              .Masked(" --sendsms TEXT 123")
              .Unrecorded()
              .ShownWithoutRedirection());
  EXPECT_EQ(Status(), "GAMMU command line:   gammu text --sendsms TEXT 123");
  wxMouseEvent right(wxEVT_RIGHT_UP);
  right.SetEventObject(bar);
  wxTEST_DIALOG(bar->GetEventHandler()->ProcessEvent(right),
                ExpectMessage("Last GAMMU command line:\n\ngammu text --identify > gammu.tmp", "Gammu command line",
                              wxICON_INFORMATION));
  EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(RunnerTest, ALastCommandShorterThanTwoCharactersReadsNothing) {
  R().Run(test::Line(": > gammu.tmp").Masked("x"));
  wxTEST_DIALOG(R().ShowLastCommand(),
                ExpectMessage("Last GAMMU command line:\n\n[nothing]", "Gammu command line", wxICON_INFORMATION));
  EXPECT_EQ(R().Cli(), "[nothing]");
}

// The window stays painted: a long command gets the new status line painted
// while it runs, and a short one gets it painted as soon as it has ended.
TEST_F(RunnerTest, TheStatusLineIsPaintedWhileALongCommandRunsAndAfterAShortOne) {
  Settle();
  wxStatusBar* bar = frame_->GetStatusBar();
  int paints = 0;
  bar->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  setenv("PHONESIM_DELAY_MS", "600", 1);
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  EXPECT_GT(paints, 0) << "nothing was painted during a command of 0.6 s";

  unsetenv("PHONESIM_DELAY_MS");
  paints = 0;
  R().Run(test::Line(": > gammu.tmp").Masked("short").Shown(Command::Look::kIdentify));
  EXPECT_TRUE(WaitUntil([&] { return paints > 0; }));
  // And the window paints as usual between commands.
  paints = 0;
  bar->Refresh();
  EXPECT_TRUE(WaitUntil([&] { return paints > 0; }));
}

TEST_F(RunnerTest, StatusBarTellsScreenReadersItsText) {
  R().Run(test::Line(": > gammu.tmp").Masked("gammu nothing --identify > gammu.tmp").Shown(Command::Look::kIdentify));
  GtkWidget* widget = frame_->GetStatusBar()->GetHandle();
  ASSERT_NE(widget, nullptr);
  AtkObject* atk = gtk_widget_get_accessible(widget);
  ASSERT_NE(atk, nullptr);
  EXPECT_STREQ(atk_object_get_name(atk), "GAMMU command line:  gammu nothing --identify > gammu.tmp");
  EXPECT_EQ(atk_object_get_role(atk), ATK_ROLE_STATUSBAR);
}

// --- The four-answer box ---------------------------------------------------

TEST_F(RunnerTest, FourAnswerBoxLooksAsItShould) {
  FourAnswerBox box(frame_, "WARNING!\nSECOND LINE", "Phone reset warning");
  EXPECT_EQ(box.GetTitle(), "Phone reset warning");
  const char* labels[] = {"Yes", "No", "OK", "Cancel"};
  const wxWindowID ids[] = {wxID_YES, wxID_NO, wxID_OK, wxID_CANCEL};
  int lastX = -1;
  for (int i = 0; i < 4; ++i) {
    auto* button = dynamic_cast<wxButton*>(box.FindWindow(ids[i]));
    ASSERT_NE(button, nullptr) << labels[i];
    EXPECT_EQ(button->GetLabel(), labels[i]);
    EXPECT_GT(button->GetPosition().x, lastX) << labels[i] << " is out of order";
    lastX = button->GetPosition().x;
  }
  EXPECT_EQ(box.GetDefaultItem(), box.NoButton());
  EXPECT_EQ(box.GetParent(), frame_);
}

// The box really shown: Enter answers No, Escape and closing answer Cancel,
// each button its own code.
TEST_F(RunnerTest, FourAnswerBoxAnswersByKeyAndClose) {
  struct Case {
    const char* what;
    std::function<void(FourAnswerBox&)> act;
    int expected;
  };
  const Case cases[] = {
      {"enter", [](FourAnswerBox&) { wxUIActionSimulator().Char(WXK_RETURN); }, wxNO},
      {"escape", [](FourAnswerBox&) { wxUIActionSimulator().Char(WXK_ESCAPE); }, wxCANCEL},
      {"close", [](FourAnswerBox& box) { box.Close(); }, wxCANCEL},
      {"yes",
       [](FourAnswerBox& box) {
         wxCommandEvent e(wxEVT_BUTTON, wxID_YES);
         e.SetEventObject(box.FindWindow(wxID_YES));
         box.FindWindow(wxID_YES)->GetEventHandler()->ProcessEvent(e);
       },
       wxYES},
      {"ok",
       [](FourAnswerBox& box) {
         wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
         e.SetEventObject(box.FindWindow(wxID_OK));
         box.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(e);
       },
       wxOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FourAnswerBox box(frame_, "WARNING! PHONE IS GOING TO BE RESET! ARE YOU SURE?", "Phone reset warning");
    wxTimer act, stop;
    act.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      box.Raise();
      box.NoButton()->SetFocus();
      // Keys go to the window under the pointer on a bare X server.
      wxUIActionSimulator().MouseMove(box.GetScreenRect().GetPosition() + wxPoint(5, 5));
      c.act(box);
    });
    // Should the action not end the box, end it so the run goes on.
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { box.EndModal(-1); });
    act.StartOnce(400);
    stop.StartOnce(5000);
    EXPECT_EQ(box.ShowModal(), c.expected);
    stop.Stop();
  }
}

TEST_F(RunnerTest, FourAnswerBoxReturnsTheAnswerGiven) {
  for (int code : {wxYES, wxNO, wxOK, wxCANCEL}) {
    int answer = 0;
    wxString message;
    wxTEST_DIALOG(answer = AskFourAnswers(frame_, "Sure?", "Caption"), wxExpectModal<FourAnswerBox>(code, &message));
    EXPECT_EQ(answer, code);
    EXPECT_EQ(message, "Caption|Sure?");
  }
}

}  // namespace
}  // namespace quorvel::test
