// The tool's questions put to the user, its progress shown, and a security
// code kept out of every argument list.
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "gui/fixture.h"
#include "support/engine_support.h"

namespace quorvel::test {
namespace {

class QuestionTest : public StartedGuiTest {
 protected:
  // Every process's command line, arguments joined by blanks.
  static std::vector<std::string> CommandLines() {
    std::vector<std::string> lines;
    DIR* proc = opendir("/proc");
    if (!proc) return lines;
    while (dirent* entry = readdir(proc)) {
      if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
      std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline", std::ios::binary);
      std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (char& c : line)
        if (c == '\0') c = ' ';
      if (!line.empty()) lines.push_back(line);
    }
    closedir(proc);
    return lines;
  }

  static bool Running(const std::string& marker) {
    for (const std::string& line : CommandLines())
      if (line.find(marker) != std::string::npos && line.find("pgrep") == std::string::npos) return true;
    return false;
  }
};

TEST_F(QuestionTest, EveryAnswerReachesTheToolInItsOwnWord) {
  ExpectQuestion::Seen first, folder;
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")), ExpectQuestion("no", &first),
                ExpectQuestion("yes", &folder), ExpectQuestion("ONLY"));
  EXPECT_EQ(first.question, "Delete each sms after backup? (yes/no/ALL/ONLY/NONE)");
  EXPECT_EQ(first.parent, frame_);
  EXPECT_EQ(first.captions, (std::vector<wxString>{"Yes", "No", "All", "Only", "None"}));
  EXPECT_EQ(first.tooltips,
            (std::vector<wxString>{"", "", "Yes to this and every later question",
                                   "Yes to this, no to every later question", "No to this and every later question"}));
  EXPECT_EQ(first.defaultCaption, "No");
  EXPECT_EQ(folder.question, "Backup sms from folder \"Inbox\"? (yes/no/ALL/ONLY/NONE)");
  EXPECT_EQ(LastCall().answers, (std::vector<std::string>{"no", "yes", "ONLY"}));
  EXPECT_TRUE(Pane().StartsWith("Backup of messages written to \"smsback.txt\"")) << Pane();
  EXPECT_TRUE(Status().EndsWith("   GAMMU command line:   gammu nothing --backupsms smsback.txt > gammu.tmp"))
      << Status();

  wxTEST_DIALOG(Press("BackupButton"), ExpectFile(Path("settback.txt")), ExpectQuestion("NONE"));
  EXPECT_EQ(LastCall().answers, (std::vector<std::string>{"NONE"}));
  wxTEST_DIALOG(Press("RestoreSMSButton"), ExpectFile(Path("smsback.txt")), ExpectAsked("smsback.txt holds ", wxID_YES),
                ExpectAsked("4 of its messages are on the phone already", wxID_NO), ExpectQuestion("ALL"));
  EXPECT_EQ(LastCall().answers, (std::vector<std::string>{"ALL"}));
  EXPECT_TRUE(Pane().StartsWith("Restored ")) << Pane();
  // Inbox and Outbox were backed up ("ONLY": yes, then no to the rest) and
  // nothing was deleted: with "Restore all" their four messages come back
  // beside the five.
  Press("GetAllSMSButton");
  EXPECT_TRUE(Pane().Contains("9 SMS parts in 9 SMS sequences")) << Pane();
}

TEST_F(QuestionTest, EscapeStopsTheCommandAndLeavesNoTool) {
  const wxString line = "gammu nothing --backupsms smsback.txt > gammu.tmp";
  wxTEST_DIALOG(Press("GetAllSMSButton2"), ExpectFile(Path("smsback.txt")), ExpectQuestion(""));
  EXPECT_EQ(Status(), "No backup was written.   GAMMU command line:   " + line + " (stopped)");
  EXPECT_FALSE(Running("--backupsms"));
  EXPECT_FALSE(Exists(Path("smsback.txt")));
  EXPECT_EQ(LastCall().answers, std::vector<std::string>{});
}

// The question box, looked at by `check`, then Escape: the command stops.
ExpectDialog<QuestionBox> ExpectFittingQuestion(std::function<void(QuestionBox*)> check) {
  return ExpectDialog<QuestionBox>(std::move(check), wxID_CANCEL);
}

TEST_F(QuestionTest, AFloodOfQuestionsOrAnswersStillFitsTheScreen) {
  struct Case {
    const char* what;
    const char* asks;  // awk program writing the question
    std::size_t answers;
  };
  const Case cases[] = {
      {"10,000 questions in one write", "for (i = 0; i < 10000; i++) printf \"Go on? (yes/no) \"", 2},
      {"300 answers", "printf \"Which? (\"; for (i = 1; i < 300; i++) printf \"a%d/\", i; printf \"a300) \"", 300},
      {"a 60,000-character question",
       "for (i = 0; i < 6000; i++) printf \"long words \"; printf \"Go on? (yes/no/ALL) \"", 3},
  };
  const wxRect screen = wxDisplay(0u).GetClientArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t buttons = 0;
    wxSize size;
    bool answersInside = false, defaultInside = true;
    const auto check = [&](QuestionBox* box) {
      size = box->GetSize();
      buttons = box->Buttons().size();
      const wxRect client(wxPoint(0, 0), box->GetClientSize());
      wxWindow* answers = wxWindow::FindWindowByName("Answers", box);
      answersInside = answers && client.Contains(wxRect(answers->GetPosition(), answers->GetSize()));
      // Where there is a No, it is the default, and it shows without scrolling.
      for (wxButton* button : box->Buttons())
        if (button->GetLabel() == "No")
          defaultInside = wxRect(wxPoint(0, 0), answers->GetSize()).Contains(button->GetRect());
    };
    const std::string line =
        std::string(": > gammu.tmp; awk 'BEGIN { ") + c.asks + " }' >&2; read a; echo \"$a\" > gammu.tmp";
    wxTEST_DIALOG(frame_->GetRunner().Run(test::Line(line)), ExpectFittingQuestion(check));
    EXPECT_EQ(buttons, c.answers);
    EXPECT_LE(size.GetWidth(), screen.GetWidth());
    EXPECT_LE(size.GetHeight(), screen.GetHeight());
    EXPECT_TRUE(answersInside);
    EXPECT_TRUE(defaultInside);
    EXPECT_TRUE(Status().EndsWith(" (stopped)")) << Status();
  }
}

// While a question is open the box takes every answer: the running window
// offers no Stop that could not work (Escape in the box stops).
TEST_F(QuestionTest, StopIsNotOfferedWhileAQuestionIsOpen) {
  bool stopShown = false, stopEnabled = true;
  const auto check = [&](QuestionBox*) {
    auto* stop = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("StopButton"));
    stopShown = stop != nullptr;
    stopEnabled = stop && stop->IsEnabled();
  };
  // The question comes once the running window is up.
  wxTEST_DIALOG(frame_->GetRunner().Run(test::Line(
                    ": > gammu.tmp; sleep 1.2; printf 'Go on? (yes/no) ' >&2; read a; echo \"$a\" > gammu.tmp")),
                ExpectFittingQuestion(check));
  EXPECT_TRUE(stopShown);
  EXPECT_FALSE(stopEnabled);
  EXPECT_TRUE(Status().EndsWith(" (stopped)")) << Status();
}

// A box the user must answer is never covered: the running window stays out
// of sight while the tool's question is open (asked before the window's
// second had passed or after the window came up), and is back once it is
// answered while the tool goes on; the box has the keys, on its No.
TEST_F(QuestionTest, TheRunningWindowStaysAwayWhileAQuestionIsOpen) {
  struct Case {
    const char* what;
    const char* before;  // seconds before the tool asks
  };
  const Case cases[] = {{"asked at once", "0"}, {"asked once the running window is up", "1.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool boxSeen = false, coveredWhileOpen = false, shownBefore = false, backAfter = false;
    wxWindow* focus = nullptr;
    wxWindow* no = nullptr;
    wxString focusName = "nothing";
    wxLongLong openedAt = 0;
    bool answered = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxWindow* progress = wxWindow::FindWindowByName("CommandProgress");
      const bool progressShown = progress && progress->IsShown();
      auto* box = dynamic_cast<QuestionBox*>(wxWindow::FindWindowByName("QuestionBox"));
      if (box && box->IsShown() && !answered) {
        if (!boxSeen) openedAt = wxGetLocalTimeMillis();
        boxSeen = true;
        coveredWhileOpen = coveredWhileOpen || progressShown;
        // Open past the running window's second either way, then answered.
        if (wxGetLocalTimeMillis() - openedAt < 1300) return;
        focus = wxWindow::FindFocus();
        no = box->Buttons().at(1);
        if (focus) focusName = focus->GetName() + " in " + wxGetTopLevelParent(focus)->GetName();
        answered = true;
        Click(box->Buttons().at(0));
        return;
      }
      if (!boxSeen) shownBefore = shownBefore || progressShown;
      if (answered) backAfter = backAfter || progressShown;
    });
    timer.Start(50);
    frame_->GetRunner().Run(test::Line(std::string(": > gammu.tmp; sleep ") + c.before +
                                       "; printf 'Go on? (yes/no) ' >&2; read a; sleep 1.5; echo \"$a\" > gammu.tmp"));
    timer.Stop();
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(coveredWhileOpen) << "the running window was up over the question";
    EXPECT_EQ(shownBefore, std::string(c.before) != "0");
    EXPECT_TRUE(backAfter) << "the running window did not come back after the answer";
    EXPECT_EQ(focus, no) << focusName;
    EXPECT_EQ(Pane(), "yes\n");
  }
}

// A line holding "&" shows in the running window as it runs.
TEST_F(QuestionTest, TheRunningWindowShowsTheLineLiterally) {
  wxString shown;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (auto* line = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("CommandLine")))
      shown = line->GetLabelText();
  });
  timer.StartOnce(1300);
  frame_->GetRunner().Run(test::Line("sleep 1.6; : > gammu.tmp").Masked("gammu nothing --nokiasetoperatorname 'AT&T'"));
  EXPECT_EQ(shown, "gammu nothing --nokiasetoperatorname 'AT&T'");
}

// Questions from any tool: the runner's rule, through the real shell.
TEST_F(QuestionTest, WhatCountsAsAQuestion) {
  Runner& runner = frame_->GetRunner();
  // Split across two writes with a pause shorter than the quiet moment.
  ExpectQuestion::Seen seen;
  wxTEST_DIALOG(runner.Run(test::Line("printf 'Go on? (ye' >&2; sleep 0.03; printf 's/no) ' >&2; read a; "
                                      "echo \"got $a\" > gammu.tmp")),
                ExpectQuestion("yes", &seen));
  EXPECT_EQ(seen.question, "Go on? (yes/no)");
  EXPECT_EQ(Pane(), "got yes\n");
  // Parentheses alone make no question; a question answered makes way for
  // the next one on the same line.
  wxTEST_DIALOG(runner.Run(test::Line("printf 'Reading (1/3) done\\nsee (the manual)' >&2; sleep 0.3; "
                                      "printf 'One? (a/b/c)? ' >&2; read a; printf 'Two? (x/y) ' >&2; read b; "
                                      "echo \"$a $b\" > gammu.tmp")),
                ExpectQuestion("c"), ExpectQuestion("x"));
  EXPECT_EQ(Pane(), "c x\n");
}

// The tool's progress goes to standard error: the progress window shows its
// latest line, and everything reaches our own standard error unchanged.
TEST_F(QuestionTest, ProgressWindowShowsTheToolsLatestLine) {
  wxString shownLine;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (auto* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("ToolLine"))) shownLine = text->GetLabel();
  });
  timer.StartOnce(1500);
  testing::internal::CaptureStderr();
  frame_->GetRunner().Run(
      test::Line("printf 'Reading : *\\r' >&2; sleep 0.2; printf 'Reading : ****\\r' >&2; "
                 "sleep 1.6; echo done > gammu.tmp"));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shownLine, "Reading : ****");
  EXPECT_EQ(errors, "Reading : *\rReading : ****\r");
  EXPECT_EQ(Pane(), "done\n");
}

// A command that reads its input without asking waits like any long one.
TEST_F(QuestionTest, ACommandReadingItsInputCanBeStopped) {
  wxTimer timer;
  bool seen = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { seen = PressStop(); });
  timer.StartOnce(1300);
  Type("SendCommandLineText", "--savesms TEXT readsmarker");
  Press("SendCommandLineButton");
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Status().EndsWith(" (stopped)")) << Status();
  EXPECT_FALSE(Running("readsmarker"));
}

TEST_F(QuestionTest, SecurityCodeIsInNoArgumentList) {
  setenv("PHONESIM_ONLY", "--entersecuritycode", 1);
  setenv("PHONESIM_HANG_MS", "1000", 1);
  Type("EnterSecurityStatusText", "1234");
  std::vector<std::string> during;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { during = CommandLines(); });
  timer.StartOnce(500);
  Press("EnterSecurityCodeButton");
  const std::string shown = "gammu nothing --entersecuritycode  PIN **** > gammu.tmp";
  EXPECT_EQ(Status(), "GAMMU command line:   " + shown);
  EXPECT_EQ(frame_->GetRunner().Cli(), shown);
  EXPECT_EQ(LastCall().shell, "gammu nothing --entersecuritycode  PIN - > gammu.tmp");
  EXPECT_EQ(Pane(), "");
  int tool = 0;
  for (const std::string& line : during) {
    EXPECT_EQ(line.find("1234"), std::string::npos) << line;
    if (line.find("--entersecuritycode") != std::string::npos) ++tool;
  }
  EXPECT_GE(tool, 1) << "the tool was running";
}

}  // namespace
}  // namespace quorvel::test
