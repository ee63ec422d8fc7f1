// Faults a careless or hostile user, or a troubled machine, can make: each
// is told, nothing stale is shown, nothing is lost or replaced, nothing runs
// that should not.
#include <gtk/gtk.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/fixture.h"
#include "support/engine_support.h"
#include "core/engine/box_text.h"

namespace quorvel::test {
namespace {

// A small file system of the test's own, mounted over a folder; unmounted
// when it goes. Where the machine does not let a test mount, `Ok()` is false.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, const char* options) : folder_(folder) {
    mkdir(folder.c_str(), 0755);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Ok() const { return mounted_; }
  bool MakeReadOnly() { return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

class FaultTest : public StartedGuiTest {
 protected:
  Runner& R() { return frame_->GetRunner(); }

  // The pane holds an earlier answer that must not be taken for this one.
  void StalePane() { frame_->OutputText()->ChangeValue("an earlier answer"); }
};

TEST_F(FaultTest, ALineTheSystemCannotTakeIsToldAndRunsNothing) {
  StalePane();
  const std::size_t calls = Calls().size();
  Type("SendCommandLineText", wxString(65534, '\''));
  wxString text;
  wxTEST_DIALOG(Press("SendCommandLineButton"), ExpectMessageStarting("The command could not be started: ", &text));
  EXPECT_TRUE(text.Contains("Argument list too long")) << text;
  EXPECT_EQ(Pane(), "");
  EXPECT_TRUE(Status().EndsWith("> gammu.tmp (not run)"));
  EXPECT_EQ(Calls().size(), calls);
}

TEST_F(FaultTest, AReadOnlyWorkingFolderIsToldWithTheShellsReason) {
  SmallFileSystem folder(Path("ro"), "size=64k");
  if (!folder.Ok() || !folder.MakeReadOnly()) GTEST_SKIP() << "this machine does not let the test mount a file system";
  ASSERT_EQ(chdir(Path("ro").c_str()), 0);
  StalePane();
  wxString text;
  wxTEST_DIALOG(Press("button"), ExpectMessageStarting("The command could not be run: ", &text));
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_TRUE(text.Contains("cannot create gammu.tmp: Read-only file system")) << text;
  EXPECT_EQ(Pane(), "");
  EXPECT_EQ(Status(), "GAMMU command line:  gammu nothing --identify > gammu.tmp (not run)");
}

TEST_F(FaultTest, AMessageAFullFolderCannotHoldIsNotSent) {
  SmallFileSystem folder(Path("full"), "size=16k");
  if (!folder.Ok()) GTEST_SKIP() << "this machine does not let the test mount a file system";
  // Fill it to the last byte.
  ASSERT_NE(std::system(("cat /dev/zero > '" + Path("full/filler") + "' 2>/dev/null").c_str()), -1);
  ASSERT_EQ(chdir(Path("full").c_str()), 0);
  Type("SMSRecipientText", "+390123");
  Find<wxTextCtrl>("SMSText")->ChangeValue(wxString('x', 5000));
  const std::size_t calls = Calls().size();
  wxString text;
  wxTEST_DIALOG(Press("SMSSendButton"), ExpectMessageStarting("The message could not be written to sms.txt", &text));
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_TRUE(text.EndsWith("Nothing was sent.")) << text;
  EXPECT_EQ(Calls().size(), calls) << "no empty message went out";
}

TEST_F(FaultTest, LinksAndPipesNamedLikeOurFilesAreNeitherFollowedNorWaitedOn) {
  WriteBytes(Path("victim.txt"), "precious\n");
  std::remove(Path("gammu.tmp").c_str());
  ASSERT_EQ(symlink("victim.txt", Path("gammu.tmp").c_str()), 0);
  Press("button");
  EXPECT_EQ(ReadBytes(Path("victim.txt")), "precious\n");
  EXPECT_TRUE(Pane().Contains("Nokia")) << Pane();

  ASSERT_EQ(symlink("victim.txt", Path("output.txt").c_str()), 0);
  wxTEST_DIALOG(R().SaveOutput(),
                ExpectMessage("The output was not saved: output.txt is a symbolic link.", "Save output", wxICON_ERROR));
  EXPECT_EQ(ReadBytes(Path("victim.txt")), "precious\n");

  // A pipe appearing where the answer should be holds nothing up.
  StalePane();
  wxTEST_DIALOG(
      R().Run(test::Line("mkfifo gammu.tmp").Masked("shown")),
      ExpectMessage("Error in reading gammu's output: gammu.tmp is not a regular file!", "Error", wxICON_NONE));
  EXPECT_EQ(Pane(), "");
  std::remove(Path("output.txt").c_str());
  wxTEST_DIALOG(R().SaveOutput(), ExpectMessage("The output was not saved: cannot read gammu.tmp (not a regular file).",
                                                "Save output", wxICON_ERROR));
  EXPECT_FALSE(Exists(Path("output.txt")));
}

// The message file is written like every file the program names: never
// through a link into another file, never into a pipe that would hold the
// window; nothing is sent then.
TEST_F(FaultTest, AMessageFileThatIsALinkOrAPipeIsRefusedAndNothingIsSent) {
  WriteBytes(Path("victim.txt"), "precious\n");
  Type("SMSRecipientText", "+390123");
  Find<wxTextCtrl>("SMSText")->ChangeValue("hello");
  struct Row {
    const char* what;
    std::function<int()> plant;
    const char* why;
  };
  const Row rows[] = {
      {"link", [this] { return symlink("victim.txt", Path("sms.txt").c_str()); }, "sms.txt is a symbolic link"},
      {"pipe", [this] { return mkfifo(Path("sms.txt").c_str(), 0600); }, "sms.txt is not a regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::remove(Path("sms.txt").c_str());
    ASSERT_EQ(row.plant(), 0);
    const std::size_t calls = Calls().size();
    wxTEST_DIALOG(Press("SMSSendButton"), ExpectMessage(wxString("The message could not be written to sms.txt (") +
                                                            row.why + "). Nothing was sent.",
                                                        "SMS", wxICON_ERROR));
    EXPECT_EQ(Calls().size(), calls);
    EXPECT_EQ(ReadBytes(Path("victim.txt")), "precious\n");
  }
}

// A click during a command changes nothing the window shows: what it shows
// afterwards is what the next command sends.
TEST_F(FaultTest, ClicksDuringACommandChangeNoControl) {
  Choose("Reset[5]");  // FACTORY
  Settle();
  wxRadioButton* phone = Find<wxRadioButton>("Reset[1]");
  wxRadioButton* text = Find<wxRadioButton>("Debug[2]");
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxUIActionSimulator mouse;
    for (wxWindow* radio : {static_cast<wxWindow*>(phone), static_cast<wxWindow*>(text)}) {
      mouse.MouseMove(radio->GetScreenPosition() + wxPoint(6, radio->GetSize().GetHeight() / 2));
      mouse.MouseClick();
    }
    wxYield();
  });
  timer.StartOnce(400);
  setenv("PHONESIM_DELAY_MS", "1500", 1);
  Press("button");
  unsetenv("PHONESIM_DELAY_MS");
  WaitUntil([] { return false; }, 200);  // whatever the clicks would still do
  EXPECT_TRUE(Find<wxRadioButton>("Reset[5]")->GetValue());
  EXPECT_FALSE(phone->GetValue());
  EXPECT_FALSE(text->GetValue());
  EXPECT_TRUE(Find<wxRadioButton>("Debug[1]")->GetValue());
  wxTEST_DIALOG(Press("ResetSettingsButton"), wxExpectModal<FourAnswerBox>(wxOK));
  EXPECT_EQ(LastCall().args, (std::vector<std::string>{"gammu", "nothing", "--resetphonesettings", "FACTORY"}));
  // Afterwards the same real click gets through.
  wxUIActionSimulator mouse;
  mouse.MouseMove(phone->GetScreenPosition() + wxPoint(6, phone->GetSize().GetHeight() / 2));
  mouse.MouseClick();
  EXPECT_TRUE(WaitUntil([phone] { return phone->GetValue(); }));
}

// A real click at the middle left of a radio button.
void ClickRadio(wxWindow* radio) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(radio->GetScreenPosition() + wxPoint(6, radio->GetSize().GetHeight() / 2));
  mouse.MouseClick();
}

// A command started from a modal box (as the Connect window runs its test)
// keeps the box's own controls still too; afterwards the box takes clicks
// again, and the main window is again kept out while the box is open.
TEST_F(FaultTest, ACommandFromAModalBoxKeepsTheBoxStillAndTheBoxModalAfter) {
  Choose("Reset[5]");
  Settle();
  wxRadioButton* main = Find<wxRadioButton>("Reset[1]");
  ASSERT_FALSE(main->GetValue());
  wxDialog box(frame_, wxID_ANY, "box", wxPoint(700, 600), wxSize(300, 120));
  auto* first = new wxRadioButton(&box, wxID_ANY, "first", wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
  auto* second = new wxRadioButton(&box, wxID_ANY, "second", wxPoint(10, 50));
  first->SetValue(true);
  bool secondDuring = true, secondAfter = false, mainWhileOpen = true;
  wxTimer during;
  during.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ClickRadio(second);
    WaitUntil([] { return false; }, 200);
    secondDuring = second->GetValue();
  });
  box.CallAfter([&] {
    during.StartOnce(400);
    setenv("PHONESIM_DELAY_MS", "1500", 1);
    R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
    unsetenv("PHONESIM_DELAY_MS");
    WaitUntil([] { return false; }, 200);  // whatever the click would still do
    ClickRadio(second);
    secondAfter = WaitUntil([&] { return second->GetValue(); });
    ClickRadio(main);
    WaitUntil([] { return false; }, 300);
    mainWhileOpen = main->GetValue();
    box.EndModal(wxID_OK);
  });
  box.ShowModal();
  EXPECT_FALSE(secondDuring) << "a click reached the box while its command ran";
  EXPECT_TRUE(secondAfter) << "the box took no click after its command";
  EXPECT_FALSE(mainWhileOpen) << "the main window took a click while a modal box was open";
  EXPECT_TRUE(Pane().Contains("Nokia"));
}

// A read the program makes of its own accord (the phone's state on a
// timer) loses nothing the user does meanwhile: a click made while it runs
// takes effect once it has ended, where one during a command the user
// started is lost.
TEST_F(FaultTest, AClickDuringAnUnpromptedReadTakesEffectAfterIt) {
  Choose("Reset[5]");
  Settle();
  wxRadioButton* phone = Find<wxRadioButton>("Reset[1]");
  ASSERT_FALSE(phone->GetValue());
  bool during = true;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ClickRadio(phone);
    WaitUntil([] { return false; }, 200);
    during = phone->GetValue();
  });
  timer.StartOnce(300);
  setenv("PHONESIM_DELAY_MS", "1000", 1);
  R().Run(Command::Tool(" --identify")
              .ReadInto(wxString::FromUTF8(Path("state.txt")))
              .Shown(Command::Look::kHidden)
              .Unprompted());
  unsetenv("PHONESIM_DELAY_MS");
  EXPECT_FALSE(during) << "the click went through while the read ran";
  EXPECT_TRUE(WaitUntil([phone] { return phone->GetValue(); })) << "the click was lost";
  EXPECT_FALSE(Find<wxRadioButton>("Reset[5]")->GetValue());
}

// After a command the main window is where it was: a modal box shown
// afterwards keeps it out, and once the box has gone it takes clicks.
TEST_F(FaultTest, AfterACommandAModalBoxStillKeepsTheMainWindowOut) {
  Choose("Reset[5]");
  Settle();
  R().Run(Command::Tool(" --identify").Shown(Command::Look::kIdentify));
  wxRadioButton* main = Find<wxRadioButton>("Reset[1]");
  ASSERT_FALSE(main->GetValue());
  // A box of no window's (as some error boxes are) is kept apart from the
  // main window by nothing but the common group.
  wxDialog box(nullptr, wxID_ANY, "box", wxPoint(700, 600), wxSize(200, 100),
               wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT);
  bool mainWhileOpen = true;
  box.CallAfter([&] {
    WaitUntil([] { return false; }, 200);
    ClickRadio(main);
    WaitUntil([] { return false; }, 300);
    mainWhileOpen = main->GetValue();
    box.EndModal(wxID_OK);
  });
  box.ShowModal();
  EXPECT_FALSE(mainWhileOpen);
  ClickRadio(main);
  EXPECT_TRUE(WaitUntil([main] { return main->GetValue(); }));
}

// An answer cut short because the folder is full is told.
TEST_F(FaultTest, AnAnswerCutShortByAFullDiskIsTold) {
  SmallFileSystem folder(Path("full"), "size=16k");
  if (!folder.Ok()) GTEST_SKIP() << "this machine does not let the test mount a file system";
  ASSERT_EQ(chdir(Path("full").c_str()), 0);
  R().Run(test::Line("head -c 100000 /dev/zero | tr '\\0' x > gammu.tmp").Masked("shown"));
  const wxString status = Status();
  // With room again, the same answer is no longer said to be cut.
  std::remove("gammu.tmp");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_EQ(status, "GAMMU command line:   shown (the disk is full: the answer may be cut short)");
  R().Run(test::Line("head -c 100000 /dev/zero | tr '\\0' x > gammu.tmp").Masked("shown"));
  EXPECT_EQ(Status(), "GAMMU command line:   shown");
}

TEST_F(FaultTest, AToolEndedByASignalIsToldAndAnExitStatusIsNot) {
  struct Row {
    const char* line;
    const char* suffix;
  };
  const Row rows[] = {
      {"sh -c 'echo partial; kill -SEGV $$' > gammu.tmp", " (ended by signal SEGV)"},
      {"sh -c 'echo partial; kill -KILL $$' > gammu.tmp", " (ended by signal KILL)"},
      {"echo partial > gammu.tmp; kill -ABRT $$", " (ended by signal ABRT)"},
      // The shell says nothing of these two; its reporter does.
      {"sh -c 'echo partial; kill -INT $$' > gammu.tmp", " (ended by signal INT)"},
      {"sh -c 'echo partial; kill -PIPE $$' > gammu.tmp", " (ended by signal PIPE)"},
      // The tool's own statuses above 128 are no signals.
      {"sh -c 'echo partial; exit 139' > gammu.tmp", ""},
      {"sh -c 'echo partial; exit 136' > gammu.tmp", ""},
      {"sh -c 'echo partial; exit 130' > gammu.tmp", ""},
      {"sh -c 'echo partial; exit 141' > gammu.tmp", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    R().Run(test::Line(row.line).Masked("shown"));
    EXPECT_EQ(Status(), wxString("GAMMU command line:   shown") + row.suffix);
    EXPECT_EQ(Pane(), "partial\n");
  }
}

TEST_F(FaultTest, FieldsOfBlanksOnlyAreEmpty) {
  struct Row {
    std::map<wxString, wxString> fields;
    const char* button;
    const char* line;
  };
  const Row rows[] = {
      {{{"SMSRecipientText", "1"}, {"SMSLenText", "   "}},
       "SMSSendButton",
       "gammu nothing --sendsms TEXT 1            -smscset 1  -validity MAX < sms.txt"},
      {{{"SMSRecipientText", "1"}, {"SMSCSetText", " "}},
       "SMSSendButton",
       "gammu nothing --sendsms TEXT 1          -len 160    -validity MAX < sms.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    WithFields(row.fields,
               [&] { wxTEST_DIALOG(Press(row.button), ExpectMessage(row.line, "DEBUG", wxICON_INFORMATION)); });
    EXPECT_EQ(LastCall().shell, std::string(row.line) + " > gammu.tmp");
  }
}

TEST_F(FaultTest, SavingALargeAnswerCanBeStoppedAndLosesNothing) {
  // The copy runs for a second before it is stopped: a few GiB of room.
  struct statvfs room;
  if (statvfs(dir_.c_str(), &room) != 0 ||
      static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < (8ULL << 30))
    GTEST_SKIP() << "less than 8 GiB free here: no room to copy a large answer for a second";
  WriteBytes(Path("output.txt"), "saved earlier\n");
  // A sparse file: large to copy, nothing on the disk.
  WriteBytes(Path("gammu.tmp"), "");
  ASSERT_EQ(truncate(Path("gammu.tmp").c_str(), 16LL << 30), 0);
  bool seen = false;
  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++ticks;  // the window stays live while it copies
    seen = PressStop() || seen;
  });
  timer.Start(100);
  R().SaveOutput();
  timer.Stop();
  EXPECT_TRUE(seen) << "no progress window";
  EXPECT_GE(ticks, 5);  // about ten on a quiet machine, none if the copy held the window
  EXPECT_EQ(ReadBytes(Path("output.txt")), "saved earlier\n");
  EXPECT_EQ(std::system(("ls '" + dir_ + "' | grep -q 'output.txt.'").c_str()) == 0, false) << "a part was left";
}

TEST_F(FaultTest, BoxesFitTheScreenWhateverALineHolds) {
  const wxString line = "gammu nothing --nokianetmonitor " + wxString(65000, '\'') + " > gammu.tmp";
  const wxRect screen = wxDisplay(0u).GetClientArea();
  FourAnswerBox box(frame_, "WARNING! This commandline will be executed:\n" + line + "\n ARE YOU SURE?", "Warning");
  EXPECT_LE(box.GetSize().x, screen.width);
  EXPECT_LE(box.GetSize().y, screen.height);
  EXPECT_TRUE(box.Message().Contains(line)) << "the box keeps the whole line";

  // Message boxes are the toolkit's own: what it makes of the fitted text.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                             FitForBox("Last GAMMU command line:\n\n" + line).utf8_str().data());
  gtk_widget_show_all(dialog);
  GtkRequisition least, natural;
  gtk_widget_get_preferred_size(dialog, &least, &natural);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
  gtk_widget_destroy(dialog);
  EXPECT_LE(width, screen.width);
  EXPECT_LE(height, screen.height);
}

// A working folder the program cannot write is told as such at start, with
// its name and the reason, not taken for a missing tool.
class FaultAtStartTest : public GuiTest {};

TEST_F(FaultAtStartTest, AReadOnlyWorkingFolderIsNamedAtStart) {
  SmallFileSystem folder(Path("ro"), "size=64k");
  if (!folder.Ok() || !folder.MakeReadOnly()) GTEST_SKIP() << "this machine does not let the test mount a file system";
  ASSERT_EQ(chdir(Path("ro").c_str()), 0);
  MainFrame* frame = nullptr;
  wxString text;
  wxTEST_DIALOG(frame = StartUp(test::Host()),
                ExpectMessageStarting("Quorvel keeps the tool's answers in the folder it runs in", &text));
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_EQ(frame, nullptr);
  EXPECT_TRUE(text.Contains(wxString::FromUTF8(Path("ro"))) && text.Contains("Read-only file system")) << text;
}

}  // namespace
}  // namespace quorvel::test
