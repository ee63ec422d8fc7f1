// The "Connect phone" window: Find, Test and Keep on real widgets, with the
// simulator playing what the test machine cannot produce and the real tool
// (its dummy phone) answering the rest.
#include <sys/stat.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <iterator>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/texts.h"
#include "connect/connect_window.h"
#include "core/connect/detect.h"
#include "gui/fixture.h"

namespace quorvel::test {
namespace {

// The advice for a device that only its owner may open: root's, or the
// test's own user's.
std::string OwnerOnlyAdvice(const std::string& device) {
  if (geteuid() == 0)
    return "only root may open " + device +
           ": no group gives access to it; ask whoever runs this computer for a rule that gives your user access "
           "(udev)";
  return "only its owner may open " + device + ": no group gives access to it (ls -l " + device + " shows who owns it)";
}

// The window opened modally, used by `use` while it is open.
ExpectDialog<ConnectWindow> ExpectConnect(std::function<void(ConnectWindow*)> use) {
  return ExpectDialog<ConnectWindow>(std::move(use), wxID_CANCEL);
}

// The window's yes-or-no box with this text, answered `answer`.
ExpectAsked ConnectAsks(const std::string& text, int answer) {
  return ExpectAsked(text, answer).Whole().Caption("Connect phone");
}

// What a user does in the window.
class Hand {
 public:
  explicit Hand(wxWindow* window) : window_(window) {}

  template <class T>
  T* Find(const wxString& name) const {
    wxWindow* found = wxWindow::FindWindowByName(name, window_);
    EXPECT_NE(found, nullptr) << "no window named " << name;
    return dynamic_cast<T*>(found);
  }
  void Press(const wxString& name) const {
    wxButton* button = Find<wxButton>(name);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // Typing raises the field's events, as a user's keys do.
  void Type(const wxString& field, const wxString& text) const { Find<wxTextCtrl>(field)->SetValue(text); }
  void Connection(const wxString& name) const {
    wxChoice* choice = Find<wxChoice>("ConnectConnectionChoice");
    ASSERT_TRUE(choice->SetStringSelection(name)) << name;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
  }
  void Pick(int row) const {
    wxListBox* list = Find<wxListBox>("ConnectFoundList");
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(row);
    list->GetEventHandler()->ProcessEvent(event);
  }
  void Enter(const std::string& device, const std::string& connection, const std::string& model) const {
    Type("ConnectDeviceText", wxString::FromUTF8(device));
    Connection(connection);
    Type("ConnectModelText", wxString::FromUTF8(model));
  }
  wxString Text(const wxString& name) const { return Find<wxStaticText>(name)->GetLabelText(); }
  bool CanUse() const { return Find<wxButton>("ConnectUseButton")->IsEnabled(); }
  wxArrayString Listed() const { return Find<wxListBox>("ConnectFoundList")->GetStrings(); }

 private:
  wxWindow* window_;
};

// The window modeless over a started main window, wired to it as the menu
// wires it; with a home of the test's own, so that nothing of the user's
// configuration shows.
class ConnectTest : public StartedGuiTest {
 protected:
  void SetUp() override {
    StartedGuiTest::SetUp();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      if (value) saved_[name] = value;
    }
    mkdir(Path("home").c_str(), 0755);
    setenv("HOME", Path("home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    mkdir(Path("dev").c_str(), 0755);
    WriteBytes(Path("gammu.tmp"), "the last answer\n");
    frame_->OutputText()->ChangeValue("the last answer\n");
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    window_ = nullptr;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      if (saved_.count(name))
        setenv(name, saved_[name].c_str(), 1);
      else
        unsetenv(name);
    }
    StartedGuiTest::TearDown();
  }

  // A device the simulator's phone answers on: a file it may read and write.
  std::string Port() {
    WriteBytes(Path("port"), "");
    return Path("port");
  }

  Hand Open() {
    window_ = new ConnectWindow(
        frame_, {frame_->GetRunner(), [this] { return frame_->ToolConfigured(); }, [this] { ++probes_; }, Path("dev")});
    window_->Show();
    return Hand(window_);
  }

  // The pane, its answer file and the last command are the user's: a run
  // of this window leaves them as they were.
  void ExpectPaneLeftAlone() {
    EXPECT_EQ(ReadBytes(Path("gammu.tmp")), "the last answer\n");
    EXPECT_EQ(Pane(), "the last answer\n");
    EXPECT_EQ(frame_->GetRunner().Cli(), "[nothing]");
  }

  // The private folder named in `shell` (the line the simulator was run by).
  static std::string FolderOf(const std::string& shell) {
    const std::size_t end = shell.find("/answer'");
    const std::size_t start = end == std::string::npos ? end : shell.rfind('\'', end);
    return start == std::string::npos ? std::string() : shell.substr(start + 1, end - start - 1);
  }

  ConnectWindow* window_ = nullptr;
  int probes_ = 0;

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(ConnectTest, SearchListsWhatGammuDetectFoundBesideTheDeviceNodes) {
  for (const char* node : {"ttyUSB1", "ttyACM0", "rfcomm0", "ttyS0"}) WriteBytes(Path("dev/") + node, "");
  mkdir(Path("dev/ttyUSB9").c_str(), 0755);  // a folder is no device
  const wxString dev = wxString::FromUTF8(Path("dev"));
  const wxArrayString nodes = [&] {
    wxArrayString lines;
    lines.Add(dev + "/ttyUSB1  -  device node  (at)");
    lines.Add(dev + "/ttyACM0  -  device node  (at)");
    lines.Add(dev + "/rfcomm0  -  device node  (blueat)");
    return lines;
  }();
  Hand hand = Open();
  EXPECT_EQ(hand.Listed(), nodes) << "the nodes are offered before any search";

  struct Row {
    const char* what;
    const char* env;  // set for this row
    bool noTool;
    const char* said;
    std::vector<std::string> detected;  // the lines before the nodes
  };
  const Row rows[] = {
      {"the simulator's own phone found",
       nullptr,
       false,
       "gammu-detect found 1; pick one.",
       {"phonesim  -  Quorvel phone simulator (no real phone)  (none)"}},
      {"nothing found",
       "PHONESIM_DETECT_NONE",
       false,
       "gammu-detect found nothing; is the phone plugged in? You can type a device.",
       {}},
      {"no gammu-detect at all: the runner says why",
       nullptr,
       true,
       "The search could not run; pick a device or type one.",
       {}},
  };
  const std::string path = std::getenv("PATH");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.env) setenv(row.env, "1", 1);
    if (row.noTool) setenv("PATH", NoToolPath().c_str(), 1);
    const std::size_t callsBefore = Calls().size();
    if (row.noTool) {
      wxTEST_DIALOG(hand.Press("ConnectSearchButton"), ExpectMessageStarting("The command could not be run: "));
    } else {
      hand.Press("ConnectSearchButton");
    }
    setenv("PATH", path.c_str(), 1);
    if (row.env) unsetenv(row.env);

    EXPECT_EQ(hand.Text("ConnectFoundText"), row.said);
    wxArrayString expected;
    for (const std::string& line : row.detected) expected.Add(wxString::FromUTF8(line));
    for (const wxString& line : nodes) expected.Add(line);
    EXPECT_EQ(hand.Listed(), expected);
    EXPECT_EQ(Status(),
              row.noTool ? "GAMMU command line:   gammu-detect (not run)" : "GAMMU command line:   gammu-detect");
    ExpectPaneLeftAlone();
    if (row.noTool) continue;
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    const std::string folder = FolderOf(calls.back().shell);
    ASSERT_FALSE(folder.empty()) << calls.back().shell;
    // The tool's exit status comes from the run itself, not from the shell.
    EXPECT_EQ(calls.back().shell, "gammu-detect > '" + folder + "/answer'");
    EXPECT_FALSE(Exists(folder)) << "the private folder goes with the run";
  }

  // What was found fills the fields: the first at once, another when picked.
  hand.Press("ConnectSearchButton");
  EXPECT_EQ(hand.Find<wxTextCtrl>("ConnectDeviceText")->GetValue(), "phonesim");
  EXPECT_EQ(hand.Find<wxChoice>("ConnectConnectionChoice")->GetStringSelection(), "none");
  hand.Pick(3);
  EXPECT_EQ(hand.Find<wxTextCtrl>("ConnectDeviceText")->GetValue(), dev + "/rfcomm0");
  EXPECT_EQ(hand.Find<wxChoice>("ConnectConnectionChoice")->GetStringSelection(), "blueat");
  EXPECT_EQ(hand.Text("ConnectConnectionHint"), connect::FindConnectionType("blueat")->hint);
  hand.Pick(1);
  EXPECT_EQ(hand.Find<wxTextCtrl>("ConnectDeviceText")->GetValue(), dev + "/ttyUSB1");
  EXPECT_EQ(hand.Find<wxChoice>("ConnectConnectionChoice")->GetStringSelection(), "at");
}

TEST_F(ConnectTest, ConnectionChoiceOffersTheToolsTypesWithAHintEach) {
  Hand hand = Open();
  wxChoice* choice = hand.Find<wxChoice>("ConnectConnectionChoice");
  const auto& types = connect::ConnectionTypes();
  ASSERT_EQ(choice->GetCount(), types.size());
  const char* first[] = {"at",   "at19200", "at115200", "blueat", "bluephonet", "dku2",
                         "dku5", "fbus",    "fbususb",  "mbus",   "none"};
  for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(choice->GetString(i), first[i]);
  EXPECT_EQ(choice->GetStringSelection(), "at") << "the common choice first";
  for (const connect::ConnectionType& type : types) {
    hand.Connection(type.name);
    EXPECT_EQ(hand.Text("ConnectConnectionHint"), type.hint) << type.name;
    EXPECT_FALSE(std::string(type.hint).empty()) << type.name;
  }
}

// Each way a Test ends, as the tool answers it (the simulator plays what this
// machine cannot produce), with the next step in the user's words. The
// simulator's own phone answers, but is never offered for keeping; on any
// other device it plays no phone.
TEST_F(ConnectTest, TestSaysWhatAnsweredOrWhyNotAndWhatToDoNext) {
  WriteBytes(Path("port"), "");
  const std::string port = Path("port"), missing = Path("no-such-port");
  struct Row {
    const char* what;
    std::string device;
    const char* env;  // set for this row, to the value below
    const char* value;
    std::string result;
    std::string next;
    bool canUse;
  };
  const Row rows[] = {
      {"the simulator's phone answers", "phonesim", nullptr, nullptr,
       "The phone answered.\nManufacturer: Nokia\nModel: 6310i (NPL-1)\nIMEI: 350000123456789",
       "This answer came from Quorvel's phone simulator, not from a phone, so these settings cannot be kept in your "
       "configuration. To connect a phone, install gammu (sudo apt-get install gammu) and start Quorvel again.",
       false},
      {"a file of the machine: the simulator invents no phone there", port, nullptr, nullptr,
       "The tool could not talk to the phone on " + port + ".",
       "The tool said: Error: the phone simulator has no phone on " + port +
           "; its own phone is on device \"phonesim\". A real phone needs the real gammu.",
       false},
      {"no such device", missing, nullptr, nullptr, "There is no device " + missing + ".",
       "Next: is it plugged in? pick another device", false},
      // The port is the test's own file, which no group may open: no group is named.
      {"permission refused", port, "PHONESIM_DEVICE_DENIED", "1", "You are not allowed to open " + port + ".",
       "Next: " + OwnerOnlyAdvice(port), false},
      {"nothing answers", port, "PHONESIM_DEVICE_SILENT", "1", "Nothing answered on " + port + ".",
       "Next: try another connection type, e.g. at19200", false},
      {"anything else: the tool's own words", port, "PHONESIM_ERROR", "Cable is on fire",
       "The tool could not talk to the phone on " + port + ".", "The tool said: Cable is on fire", false},
  };
  Hand hand = Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.env) setenv(row.env, row.value, 1);
    hand.Enter(row.device, "at19200", "");
    const std::size_t callsBefore = Calls().size();
    hand.Press("ConnectTestButton");
    if (row.env) unsetenv(row.env);

    EXPECT_EQ(hand.Text("ConnectResultText").utf8_string(), row.result);
    EXPECT_EQ(hand.Text("ConnectNextStepText").utf8_string(), row.next);
    EXPECT_EQ(hand.CanUse(), row.canUse);
    ExpectPaneLeftAlone();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    const std::string folder = FolderOf(calls.back().shell);
    ASSERT_FALSE(folder.empty()) << calls.back().shell;
    ASSERT_EQ(calls.back().args.size(), 4u);
    const std::string config = calls.back().args[2];
    EXPECT_EQ(config.rfind(folder + "/quorvel-phone-", 0), 0u) << config;
    EXPECT_EQ(calls.back().shell, "gammu -c '" + config + "' identify > '" + folder + "/answer'");
    EXPECT_EQ(Status(), wxString::FromUTF8("GAMMU command line:   gammu -c '" + config + "' identify"));
    EXPECT_FALSE(Exists(folder)) << "the configuration and the answer go with the run";
  }
}

// The configuration the tool reads holds exactly the settings chosen, and
// is the user's alone.
TEST_F(ConnectTest, TestFileHoldsExactlyTheChosenSettings) {
  Hand hand = Open();
  hand.Enter("phonesim", "blueat", "6310i");
  setenv("PHONESIM_DELAY_MS", "600", 1);
  std::string seen;
  mode_t mode = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const SimCall call = LastCall();
    if (call.args.size() < 3) return;
    seen = ReadBytes(call.args[2]);
    struct stat about;
    if (stat(call.args[2].c_str(), &about) == 0) mode = about.st_mode & 0777;
  });
  timer.StartOnce(300);
  hand.Press("ConnectTestButton");
  unsetenv("PHONESIM_DELAY_MS");
  EXPECT_EQ(seen, "[gammu]\ndevice = phonesim\nconnection = blueat\nmodel = 6310i\n");
  EXPECT_EQ(mode, 0600u);
  EXPECT_TRUE(hand.Text("ConnectResultText").StartsWith("The phone answered.")) << hand.Text("ConnectResultText");
}

// Settings the configuration cannot take run nothing; what only the
// simulator answered is never written, whatever presses "Use this phone".
TEST_F(ConnectTest, UseNeedsSettingsAPhoneAnswered) {
  Hand hand = Open();
  EXPECT_FALSE(hand.CanUse()) << "nothing tested yet";
  const std::size_t calls = Calls().size();
  hand.Enter("", "at", "");
  hand.Press("ConnectTestButton");
  EXPECT_EQ(hand.Text("ConnectResultText"), "Choose a device, or type one.");
  EXPECT_EQ(Calls().size(), calls);
  hand.Enter(Path("port"), "at", "bad\tmodel");
  hand.Press("ConnectTestButton");
  EXPECT_TRUE(hand.Text("ConnectResultText").StartsWith("The model must be one line of text"));
  EXPECT_EQ(Calls().size(), calls);

  hand.Enter("phonesim", "none", "");
  hand.Press("ConnectTestButton");
  EXPECT_TRUE(hand.Text("ConnectResultText").StartsWith("The phone answered."));
  EXPECT_FALSE(hand.CanUse());
  hand.Press("ConnectUseButton");  // as an accessible click on the disabled button would
  EXPECT_FALSE(Exists(Path("home/.gammurc")));
  EXPECT_FALSE(Exists(Path("home/.config/gammu/config")));
  EXPECT_EQ(probes_, 0);
  EXPECT_EQ(hand.Text("ConnectKeepText"), "A phone that answered the test can be kept.");
}

TEST_F(ConnectTest, StopEndsATestNothingAnswers) {
  Hand hand = Open();
  hand.Enter(Port(), "at", "");
  setenv("PHONESIM_DELAY_MS", "8000", 1);
  bool stopped = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { stopped = PressStop(); });
  timer.StartOnce(1400);
  hand.Press("ConnectTestButton");
  EXPECT_TRUE(stopped) << "the running window offered Stop";
  EXPECT_EQ(hand.Text("ConnectResultText"), "The test was stopped.");
  EXPECT_TRUE(Status().EndsWith(" identify (stopped)")) << Status();
  EXPECT_FALSE(hand.CanUse());
}

// Every field says what it is to a screen reader; Enter tests, Escape closes.
TEST_F(ConnectTest, NamedForScreenReadersAndUsableFromTheKeyboard) {
  Hand hand = Open();
  const std::pair<const char*, const char*> named[] = {
      {"ConnectFoundList", "Places a phone may answer"},
      {"ConnectDeviceText", "Device or Bluetooth address"},
      {"ConnectConnectionChoice", "Connection type"},
      {"ConnectModelText", "Model, optional"},
  };
  for (const auto& [control, name] : named) {
    GtkWidget* widget = hand.Find<wxWindow>(control)->GetHandle();
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(widget)), name) << control;
  }
  for (const char* button : {"ConnectSearchButton", "ConnectTestButton", "ConnectUseButton", "ConnectCloseButton"})
    EXPECT_FALSE(hand.Find<wxButton>(button)->GetLabelText().empty()) << button;
  EXPECT_EQ(window_->GetTitle(), "Connect phone");
  EXPECT_EQ(window_->GetDefaultItem(), hand.Find<wxWindow>("ConnectTestButton"));
  EXPECT_EQ(window_->GetEscapeId(), wxID_CANCEL);
  EXPECT_EQ(hand.Find<wxWindow>("ConnectCloseButton")->GetId(), wxID_CANCEL);
  // The steps in their order, for Tab as for the eye.
  const char* order[] = {"ConnectSearchButton", "ConnectFoundList",  "ConnectDeviceText", "ConnectConnectionChoice",
                         "ConnectModelText",    "ConnectTestButton", "ConnectUseButton",  "ConnectCloseButton"};
  int lastY = -1;
  for (const char* control : order) {
    const int y = hand.Find<wxWindow>(control)->GetScreenPosition().y;
    EXPECT_GE(y, lastY) << control;
    lastY = y;
  }
}

// The Phone menu opens the window and says what the tool is set up for.
TEST_F(ConnectTest, PhoneMenuOpensTheWindowAndSaysWhatIsSetUp) {
  wxMenuBar* bar = frame_->GetMenuBar();
  ASSERT_EQ(bar->GetMenuLabel(1), "&Phone");
  wxMenuItem* item = bar->FindItem(kConnectPhoneMenuId);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8("&Connect phone\u2026"));
  EXPECT_EQ(bar->GetMenu(1)->FindItemByPosition(0), item);

  WriteBytes(Path("home/.gammurc"), "[gammu]\ndevice = /dev/ttyACM3\nconnection = at115200\nmodel = E52\n");
  const wxString setUp = "The tool talks to /dev/ttyACM3 (connection at115200, model E52), set in " +
                         wxString::FromUTF8(Path("home/.gammurc")) + ".";
  EXPECT_EQ(DescribeSetUp(true), setUp);
  EXPECT_EQ(DescribeSetUp(false),
            wxString::FromUTF8("No phone set up: Phone > Connect phone\u2026 finds one and tests it."));
  wxString header;
  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_MENU, kConnectPhoneMenuId);
        frame_->ProcessWindowEvent(event);
      },
      ExpectConnect([&](ConnectWindow* window) { header = Hand(window).Text("ConnectNowText"); }));
  EXPECT_EQ(header, "Now: " + setUp);
  EXPECT_EQ(Status(), "GAMMU command line:") << "opening the window runs nothing";
}

// With the real tool and its dummy phone.
class ConnectRealTool : public RealToolTest {
 protected:
  void OpenFromMenu(const std::function<void(const Hand&)>& use) {
    wxTEST_DIALOG(
        {
          wxCommandEvent event(wxEVT_MENU, kConnectPhoneMenuId);
          frame_->ProcessWindowEvent(event);
        },
        ExpectConnect([&](ConnectWindow* window) { use(Hand(window)); }));
  }

  const std::string kDummyAnswer =
      "The phone answered.\nManufacturer: Gammu\nModel: unknown (Dummy)\nIMEI: 999999999999999";
};

// The window over a main window started with the real tool, wired as in
// ConnectTest so that the probe after keeping is counted; its dummy phone
// in a folder outside the home, which the cases empty.
class ConnectKeep : public ConnectRealTool {
 protected:
  void SetUp() override {
    ConnectRealTool::SetUp();
    ASSERT_NE(Start(), nullptr);
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    window_ = nullptr;
    ConnectRealTool::TearDown();
  }
  Hand Open() {
    window_ = new ConnectWindow(
        frame_, {frame_->GetRunner(), [this] { return frame_->ToolConfigured(); }, [this] { ++probes_; }, Path("dev")});
    window_->Show();
    return Hand(window_);
  }
  std::string KeptPhone() {
    mkdir(Path("kept phone").c_str(), 0755);
    return Path("kept phone");
  }

  ConnectWindow* window_ = nullptr;
  int probes_ = 0;
};

// Keep writes the tested settings into the file the tool reads first, after
// saying what changes; here the dummy phone, in a home of the test's.
TEST_F(ConnectKeep, UseWritesTheFileTheToolReadsFirstAfterAsking) {
  const std::string xdg = Path("home/.config/gammu/config");
  struct Row {
    const char* what;
    bool xdg;              // XDG_CONFIG_HOME set, its file there
    std::string existing;  // the file's text before; empty: no file
    int answer;            // to the question, when one comes
    std::string path;      // the file written
  };
  const Row rows[] = {
      {"no file: written without a question", false, "", 0, Path("home/.gammurc")},
      {"an old file: asked, answered no", false, "[gammu]\ndevice = /dev/ttyS0\nconnection = fbus\n", wxID_NO,
       Path("home/.gammurc")},
      {"an old file: asked, answered yes", false, "[gammu]\ndevice = /dev/ttyS0\nconnection = fbus\n", wxID_YES,
       Path("home/.gammurc")},
      {"the XDG file comes first", true, "[gammu]\ndevice = /dev/ttyS0\nconnection = fbus\n", wxID_YES, xdg},
  };
  Hand hand = Open();
  const std::string port = KeptPhone();
  hand.Enter(port, "none", "dummy");
  hand.Press("ConnectTestButton");
  ASSERT_TRUE(hand.CanUse()) << hand.Text("ConnectResultText");
  const connect::PhoneSettings settings{port, "none", "dummy"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove_all(Path("home"));
    mkdir(Path("home").c_str(), 0755);
    if (row.xdg) {
      std::filesystem::create_directories(Path("home/.config/gammu"));
      setenv("XDG_CONFIG_HOME", Path("home/.config").c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    if (!row.existing.empty()) WriteBytes(row.path, row.existing);
    const int probesBefore = probes_;
    if (row.existing.empty()) {
      hand.Press("ConnectUseButton");
    } else {
      const connect::KeepPlan plan = connect::PlanKeep(row.path, settings, Path("home"));
      wxTEST_DIALOG(hand.Press("ConnectUseButton"), ConnectAsks(connect::DescribePlan(plan), row.answer));
    }
    if (row.answer == wxID_NO) {
      EXPECT_EQ(ReadBytes(row.path), row.existing);
      EXPECT_FALSE(Exists(row.path + ".bak"));
      EXPECT_EQ(probes_, probesBefore) << "nothing changed: no need to ask the tool";
      continue;
    }
    EXPECT_EQ(ReadBytes(row.path), connect::UpdateConfigText(row.existing, settings).text);
    EXPECT_EQ(probes_, probesBefore + 1) << "the tool is asked again";
    wxString said = "Written to " + wxString::FromUTF8(row.path) + ".";
    if (!row.existing.empty()) {
      EXPECT_EQ(ReadBytes(row.path + ".bak"), row.existing);
      said += " The old file is kept as " + wxString::FromUTF8(row.path) + ".bak.";
    }
    EXPECT_EQ(hand.Text("ConnectKeepText"), said);
    EXPECT_EQ(hand.Text("ConnectNowText"),
              wxString::FromUTF8("Now: The tool talks to Manufacturer: Gammu, Model: unknown (Dummy), IMEI: "
                                 "999999999999999 on " +
                                 port + " (connection none, model dummy), set in " + row.path + "."));
  }
  unsetenv("XDG_CONFIG_HOME");
}

// Only the settings that answered can be kept: a change to any of them
// takes "Use this phone" away until they are tested again.
TEST_F(ConnectKeep, UseNeedsTheSettingsThatAnswered) {
  Hand hand = Open();
  hand.Enter(KeptPhone(), "none", "dummy");
  hand.Press("ConnectTestButton");
  ASSERT_TRUE(hand.CanUse()) << hand.Text("ConnectResultText");
  hand.Type("ConnectModelText", "E52");
  EXPECT_FALSE(hand.CanUse()) << "another model was not tested";
  // The answer went with the change: the settings want a test again.
  hand.Type("ConnectModelText", "dummy");
  EXPECT_FALSE(hand.CanUse());
  EXPECT_EQ(hand.Text("ConnectResultText"), "Not tested yet.");
  hand.Press("ConnectTestButton");
  ASSERT_TRUE(hand.CanUse()) << hand.Text("ConnectResultText");
  hand.Connection("at");
  EXPECT_FALSE(hand.CanUse());
  hand.Connection("none");
  hand.Press("ConnectTestButton");
  ASSERT_TRUE(hand.CanUse()) << hand.Text("ConnectResultText");
  hand.Type("ConnectDeviceText", Path("other"));
  EXPECT_FALSE(hand.CanUse());
}

// Enter in a field tests what is typed; a setting changed afterwards
// takes away the answer and the note of what was written, which spoke of
// the settings before.
TEST_F(ConnectKeep, EnterTestsAndAChangedSettingClearsTheLastAnswer) {
  Hand hand = Open();
  const std::string phone = KeptPhone();
  hand.Enter(phone, "none", "dummy");
  auto* device = hand.Find<wxTextCtrl>("ConnectDeviceText");
  window_->Raise();
  device->SetFocus();
  wxUIActionSimulator keys;
  keys.MouseMove(device->GetScreenRect().GetPosition() + wxPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == device; }, 2000));
  keys.Char(WXK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return hand.Text("ConnectResultText").StartsWith("The phone answered."); }, 5000))
      << hand.Text("ConnectResultText");
  const connect::KeepPlan plan =
      connect::PlanKeep(Path("home/.gammurc"), connect::PhoneSettings{phone, "none", "dummy"}, Path("home"));
  wxTEST_DIALOG(hand.Press("ConnectUseButton"), ConnectAsks(connect::DescribePlan(plan), wxID_YES));
  ASSERT_TRUE(hand.Text("ConnectKeepText").StartsWith("Written to ")) << hand.Text("ConnectKeepText");

  hand.Type("ConnectModelText", "E52");
  EXPECT_EQ(hand.Text("ConnectResultText"), "Not tested yet.");
  EXPECT_EQ(hand.Text("ConnectNextStepText"), "");
  EXPECT_EQ(hand.Text("ConnectKeepText"), "A phone that answered the test can be kept.");
  EXPECT_FALSE(hand.CanUse());
}

// A tool without configuration: the window opens by itself, and the dummy
// phone entered there tests, is written and changes the title.
TEST_F(ConnectRealTool, OpensByItselfWithoutConfigurationAndKeepsTheDummyPhone) {
  ASSERT_EQ(unlink(Path("home/.gammurc").c_str()), 0);
  const std::string phone = Path("fresh phone");
  ASSERT_EQ(mkdir(phone.c_str(), 0755), 0);
  wxString header, titleBefore, titleAfter, mistyped;
  std::string result;
  wxTEST_DIALOG(EXPECT_NE(Start(), nullptr), ExpectConnect([&](ConnectWindow* window) {
                  const Hand hand(window);
                  header = hand.Text("ConnectNowText");
                  titleBefore = frame_->GetTitle();
                  // A mistyped folder is not found, whatever the dummy phone says of it.
                  hand.Enter(phone + "x", "none", "dummy");
                  hand.Press("ConnectTestButton");
                  mistyped = hand.Text("ConnectResultText") + "\n" + hand.Text("ConnectNextStepText");
                  hand.Enter(phone, "none", "dummy");
                  hand.Press("ConnectTestButton");
                  result = hand.Text("ConnectResultText").utf8_string();
                  hand.Press("ConnectUseButton");  // no file yet: nothing to ask
                  titleAfter = frame_->GetTitle();
                }));
  // The window speaks of its own steps, not of the menu that opened it.
  EXPECT_EQ(header, "Now: No phone set up yet: find one below, test it, then keep it.");
  EXPECT_TRUE(titleBefore.EndsWith(" Warning: No configuration file found!")) << titleBefore;
  EXPECT_EQ(mistyped.utf8_string(), "There is no device " + phone +
                                        "x.\nNext: the dummy phone keeps its data in a "
                                        "folder: check the folder's name.");
  EXPECT_EQ(result, kDummyAnswer);
  EXPECT_EQ(ReadBytes(Path("home/.gammurc")), "[gammu]\ndevice = " + phone + "\nconnection = none\nmodel = dummy\n");
  const std::string version = Tool("--version");
  EXPECT_EQ(titleAfter, RunningTitle(wxGetOsDescription(), wxString::FromUTF8(version.substr(0, version.find('\n')))));
  EXPECT_TRUE(frame_->ToolConfigured());
  EXPECT_NE(Tool("identify").find("Device               : " + phone + "\n"), std::string::npos);
  EXPECT_EQ(frame_->GetMenuBar()->FindItem(kConnectPhoneMenuId)->GetHelp(),
            "Find, test and keep the phone the tool talks to. " + DescribeSetUp(true));
}

TEST_F(ConnectRealTool, DoesNotOpenByItselfWithAConfiguration) {
  ASSERT_NE(Start(), nullptr);  // an unexpected window would fail here
  EXPECT_TRUE(frame_->ToolConfigured());
  EXPECT_EQ(wxWindow::FindWindowByName("ConnectWindow"), nullptr);
  EXPECT_EQ(frame_->GetMenuBar()->FindItem(kConnectPhoneMenuId)->GetHelp(),
            "Find, test and keep the phone the tool talks to. The tool talks to " + wxString::FromUTF8(phone_) +
                " (connection none, model dummy), set in " + wxString::FromUTF8(Path("home/.gammurc")) + ".");
}

// An existing configuration: the change is asked first, the old file stays
// beside it, and its other sections survive.
TEST_F(ConnectRealTool, KeepsTheOldFileAsBakAndItsOtherSections) {
  const std::string old = "; my phones\n[gammu]\ndevice = " + phone_ +
                          "\nconnection = none\nmodel = dummy\nlogformat = textall\n\n[gammu1]\ndevice = "
                          "/dev/ttyUSB0\nconnection = at\n\n[smsd]\nservice = files\n";
  WriteBytes(Path("home/.gammurc"), old);
  const std::string phone = Path("second phone");
  ASSERT_EQ(mkdir(phone.c_str(), 0755), 0);
  ASSERT_NE(Start(), nullptr);
  const wxString title = frame_->GetTitle();
  const std::string path = Path("home/.gammurc");
  OpenFromMenu([&](const Hand& hand) {
    hand.Enter(phone, "none", "dummy");
    hand.Press("ConnectTestButton");
    EXPECT_EQ(hand.Text("ConnectResultText").utf8_string(), kDummyAnswer);
    wxTEST_DIALOG(hand.Press("ConnectUseButton"), ConnectAsks(path + " will change:\n  device: " + phone_ + " -> " +
                                                                  phone + "\nThe old file is kept as " + path + ".bak.",
                                                              wxID_YES));
    EXPECT_EQ(hand.Text("ConnectKeepText"),
              wxString::FromUTF8("Written to " + path + ". The old file is kept as " + path + ".bak."));
  });
  EXPECT_EQ(ReadBytes(path + ".bak"), old);
  const std::string now = ReadBytes(path);
  EXPECT_EQ(now, "; my phones\n[gammu]\ndevice = " + phone +
                     "\nconnection = none\nmodel = dummy\nlogformat = textall\n\n[gammu1]\ndevice = "
                     "/dev/ttyUSB0\nconnection = at\n\n[smsd]\nservice = files\n");
  EXPECT_NE(Tool("identify").find("Device               : " + phone + "\n"), std::string::npos);
  EXPECT_EQ(frame_->GetTitle(), title) << "the same tool answers the same version";
}

// Files as people and other programs leave them: the header says what the
// tool reads from them, and after "Use this phone" the tool itself talks to
// the new phone; a link and a read-only file are named in the box first.
TEST_F(ConnectRealTool, UseTakesEffectWhateverTheFileLooksLike) {
  const std::string path = Path("home/.gammurc"), dotfile = Path("home/dotfiles/gammurc");
  const std::string phone = Path("second phone");
  ASSERT_EQ(mkdir(phone.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("home/dotfiles").c_str(), 0755), 0);
  struct Row {
    const char* what;
    std::string text;
    bool link;
    mode_t mode;
  };
  const Row rows[] = {
      {"a byte-order mark", "\xEF\xBB\xBF[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n", false,
       0644},
      {"lines ended by a CR alone", "[gammu]\rdevice = " + phone_ + "\rconnection = none\rmodel = dummy\r", false,
       0644},
      {"two [gammu] sections",
       "[gammu]\ndevice = " + phone_ + "\nconnection = none\n\n[gammu]\ndevice = /dev/ttyUSB0\nmodel = dummy\n", false,
       0644},
      {"a link", "[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n", true, 0644},
      {"a read-only file", "[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n", false, 0444},
  };
  ASSERT_NE(Start(), nullptr);
  const connect::PhoneSettings settings{phone, "none", "dummy"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const std::string& file : {path, path + ".bak", dotfile, dotfile + ".bak"}) unlink(file.c_str());
    const std::string target = row.link ? dotfile : path;
    WriteBytes(target, row.text);
    ASSERT_EQ(chmod(target.c_str(), row.mode), 0);
    if (row.link) {
      ASSERT_EQ(symlink("dotfiles/gammurc", path.c_str()), 0);
    }
    OpenFromMenu([&](const Hand& hand) {
      EXPECT_EQ(hand.Text("ConnectNowText"),
                wxString::FromUTF8("Now: The tool talks to " + phone_ + " (connection none, model dummy), set in " +
                                   path + "."));
      hand.Enter(phone, "none", "dummy");
      hand.Press("ConnectTestButton");
      const connect::KeepPlan plan = connect::PlanKeep(path, settings, Path("home"));
      EXPECT_EQ(plan.target, target);
      EXPECT_EQ(plan.readOnly, row.mode == 0444);
      wxTEST_DIALOG(hand.Press("ConnectUseButton"), ConnectAsks(connect::DescribePlan(plan), wxID_YES));
      EXPECT_EQ(hand.Text("ConnectKeepText"),
                wxString::FromUTF8("Written to " + target + ". The old file is kept as " + target + ".bak."));
      EXPECT_TRUE(
          hand.Text("ConnectNowText")
              .EndsWith(wxString::FromUTF8(" on " + phone + " (connection none, model dummy), set in " + path + ".")))
          << hand.Text("ConnectNowText");
    });
    EXPECT_NE(Tool("identify").find("Device               : " + phone + "\n"), std::string::npos) << ReadBytes(target);
    EXPECT_EQ(ReadBytes(target + ".bak"), row.text);
    EXPECT_EQ(std::filesystem::is_symlink(path), row.link);
    struct stat about;
    ASSERT_EQ(stat(target.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, row.mode);
    chmod(target.c_str(), 0644);
  }
}

// The tool runs with other settings than the program sees (here a wrapper
// gives it another home): the window says the tool did not take the kept
// settings, and the header shows what the tool said instead.
TEST_F(ConnectRealTool, UseSaysSoWhenTheToolStillTalksToAnotherPhone) {
  const std::string elsewhere = Path("elsewhere"), bin = Path("bin"), phone = Path("second phone");
  for (const std::string& folder : {elsewhere, bin, phone}) ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteBytes(elsewhere + "/.gammurc", "[gammu]\ndevice = " + phone_ + "\nconnection = none\nmodel = dummy\n");
  const std::string search = std::getenv("PATH");
  WriteBytes(bin + "/gammu", "#!/bin/sh\nHOME='" + elsewhere + "' XDG_CONFIG_HOME='" + elsewhere + "/.config' PATH='" +
                                 search + "' exec gammu \"$@\"\n");
  ASSERT_EQ(chmod((bin + "/gammu").c_str(), 0755), 0);
  setenv("PATH", (bin + ":" + search).c_str(), 1);
  ASSERT_NE(Start(), nullptr);
  OpenFromMenu([&](const Hand& hand) {
    hand.Enter(phone, "none", "dummy");
    hand.Press("ConnectTestButton");
    wxTEST_DIALOG(hand.Press("ConnectUseButton"), wxExpectModal<wxMessageDialog>(wxYES));
    const wxString said =
        "The tool still talks to " + wxString::FromUTF8(phone_) + ": it reads other settings than these.";
    EXPECT_TRUE(hand.Text("ConnectKeepText").EndsWith("\n" + said)) << hand.Text("ConnectKeepText");
    EXPECT_EQ(hand.Text("ConnectNowText"), "Now: " + said);
  });
  EXPECT_NE(ReadBytes(Path("home/.gammurc")).find("device = " + phone + "\n"), std::string::npos);
}

// A missing device and a refused permission, as the real tool answers them;
// a test machine run as root cannot be refused, so there the simulator
// plays the tool's answer.
TEST_F(ConnectRealTool, MissingDeviceAndRefusedPermissionGiveTheirHints) {
  WriteBytes(Path("locked"), "");
  chmod(Path("locked").c_str(), 0);
  const bool root = geteuid() == 0;
  ASSERT_NE(Start(), nullptr);
  struct Row {
    const char* what;
    std::string device;
    bool played;
    std::string result, next;
  };
  const std::string missing = "/dev/ttyUSB97";
  const Row rows[] = {
      {"missing", missing, false, "There is no device " + missing + ".", "Next: is it plugged in? pick another device"},
      {"refused", Path("locked"), root, "You are not allowed to open " + Path("locked") + ".",
       "Next: " + OwnerOnlyAdvice(Path("locked"))},
  };
  const std::string path = std::getenv("PATH");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.played) {
      setenv("PATH", (std::string(PHONESIM_DIR) + ":" + path).c_str(), 1);
      setenv("PHONESIM_DEVICE_DENIED", "1", 1);
    }
    OpenFromMenu([&](const Hand& hand) {
      hand.Enter(row.device, "at", "");
      hand.Press("ConnectTestButton");
      EXPECT_EQ(hand.Text("ConnectResultText").utf8_string(), row.result);
      EXPECT_EQ(hand.Text("ConnectNextStepText").utf8_string(), row.next);
      EXPECT_FALSE(hand.CanUse());
    });
    setenv("PATH", path.c_str(), 1);
    unsetenv("PHONESIM_DEVICE_DENIED");
    EXPECT_EQ(LastCall().args.empty(), !row.played) << "the real tool answers where it can";
  }
}

// Under a German desktop the window says what the tool found in German,
// the device as it was typed; the run it reads stays in the tool's English,
// or the missing device would not be recognised.
class GermanConnect : public ConnectRealTool {
 protected:
  DesktopLanguage german_{"de", "de_DE.UTF-8"};
};

TEST_F(GermanConnect, AMissingDeviceIsToldInGerman) {
  if (!german_.ToolLocale()) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
  ASSERT_NE(Start(), nullptr);
  OpenFromMenu([&](const Hand& hand) {
    hand.Enter("/dev/ttyUSB97", "at", "");
    hand.Press("ConnectTestButton");
    EXPECT_EQ(hand.Text("ConnectResultText"), wxString::FromUTF8("Es gibt kein Gerät /dev/ttyUSB97."));
    EXPECT_EQ(hand.Text("ConnectNextStepText"),
              wxString::FromUTF8("Nächster Schritt: Ist es angeschlossen? Wählen Sie ein anderes Gerät"));
    EXPECT_FALSE(hand.CanUse());
  });
}

}  // namespace
}  // namespace quorvel::test
