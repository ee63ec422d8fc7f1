// Reading the Test step's answer and the start-up probe's first line.
#include "core/connect/identify.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/shell_run.h"
#include "common/temp_dir.h"

namespace quorvel::connect {
namespace {

using test::RealGammu;
using test::RunShell;

// What the real tool (1.42) printed here, in the C.UTF-8 locale.
const char* const kDummyAnswer =
    "Device               : /tmp/phone\n"
    "Manufacturer         : Gammu\n"
    "Model                : unknown (Dummy)\n"
    "Firmware             : 1.42.0 EN CS (20150101)\n"
    "Hardware             : FOO DUMMY BAR\n"
    "IMEI                 : 999999999999999\n"
    "Original IMEI        : 666666666666666\n"
    "Manufactured         : April\n"
    "Product code         : DUMMY-001\n"
    "SIM IMSI             : 994299429942994\n";
// The two warnings the tool prints before its answer when it reads no configuration file; rows put
// them first to show that the reader skips them, both before a phone's lines and before an error.
const char* const kNoConfiguration =
    "Warning: No configuration file found!\n"
    "Warning: No configuration read, using builtin defaults!\n";

// Each row hands ReadIdentifyAnswer the tool's standard output and exit status, then checks the
// result, the three identity fields and, for failures only, the words kept from the tool.
TEST(ReadIdentifyAnswer, TellsAnAnswerFromEachKindOfFailure) {
  struct Row {
    const char* what;
    std::string output;
    int status;
    // Fields the answer does not give stay empty, as in the row that has only a maker's line.
    TestResult result;
    PhoneIdentity identity;
    // Expected toolWords: the tool's lines with surrounding spaces and blank lines gone, joined by
    // single newlines, with no final newline.
    std::string words;
  };
  // Each message is used twice, with a newline as the output and without one as the expected
  // words, so the row also shows that the line end is dropped.
  const std::string noDevice = "Error opening device, it doesn't exist.";
  const std::string denied = "Error opening device, you don't have the required permission.";
  const std::string timeout = "No response in specified timeout. Probably the phone is not connected.";
  // Going by these rows, the exit status chooses the result when the words are not known: 104
  // gives kNoSuchDevice, 106 gives kPermission, 108, 110 and 114 give kNoAnswer, and 1, 2, 105 and
  // 118 give kOther. Status 0 counts as answered only if a Manufacturer line is present. A phone's
  // lines followed by a failure keep both the identity and all lines as words.
  const Row rows[] = {
      {"the dummy phone", kDummyAnswer, 0, TestResult::kAnswered, {"Gammu", "unknown (Dummy)", "999999999999999"}, ""},
      {"a phone, CR LF, after the configuration warnings",
       std::string(kNoConfiguration) + "Manufacturer         : Nokia\r\nModel                : 6310i (NPL-1)\r\nIMEI   "
                                       "              : 350000123456789\r\n",
       0,
       TestResult::kAnswered,
       {"Nokia", "6310i (NPL-1)", "350000123456789"},
       ""},
      {"a phone that tells only its maker",
       "Manufacturer         : Siemens\n",
       0,
       TestResult::kAnswered,
       {"Siemens", "", ""},
       ""},
      {"no such device", noDevice + "\n", 104, TestResult::kNoSuchDevice, {}, noDevice},
      {"no such device, without a configuration",
       kNoConfiguration + noDevice + "\n",
       104,
       TestResult::kNoSuchDevice,
       {},
       noDevice},
      {"permission refused", denied + "\n", 106, TestResult::kPermission, {}, denied},
      {"permission, in the manual's older words",
       "Error opening device, you don't have permissions.\n",
       106,
       TestResult::kPermission,
       {},
       "Error opening device, you don't have permissions."},
      {"no answer in time", timeout + "\n", 114, TestResult::kNoAnswer, {}, timeout},
      {"no answer, in the manual's words",
       "No response in specified timeout. Probably phone not connected.\n",
       114,
       TestResult::kNoAnswer,
       {},
       "No response in specified timeout. Probably phone not connected."},
      {"hardware not connected",
       "Error opening device. Some hardware not connected/wrongly configured.\n",
       108,
       TestResult::kNoAnswer,
       {},
       "Error opening device. Some hardware not connected/wrongly configured."},
      {"a speed the device does not take",
       "Error setting device speed. Maybe the speed is not supported?\n",
       110,
       TestResult::kNoAnswer,
       {},
       "Error setting device speed. Maybe the speed is not supported?"},
      {"translated words: the status decides",
       "Fehler beim Öffnen des Geräts, es existiert nicht.\n",
       104,
       TestResult::kNoSuchDevice,
       {},
       "Fehler beim Öffnen des Geräts, es existiert nicht."},
      {"translated words: permission",
       "Keine Berechtigung.\n",
       106,
       TestResult::kPermission,
       {},
       "Keine Berechtigung."},
      {"translated words: timeout", "Keine Antwort.\n", 114, TestResult::kNoAnswer, {}, "Keine Antwort."},
      {"anything else keeps the tool's words",
       "Error opening device, it is already opened by another app.\n",
       105,
       TestResult::kOther,
       {},
       "Error opening device, it is already opened by another app."},
      {"an unknown connection type",
       "Unknown connection type string. Check config file.\n",
       118,
       TestResult::kOther,
       {},
       "Unknown connection type string. Check config file."},
      {"several lines of the tool's own",
       "  first line  \n\nsecond line\n",
       1,
       TestResult::kOther,
       {},
       "first line\nsecond line"},
      {"success without anything about a phone", "Something else\n", 0, TestResult::kOther, {}, "Something else"},
      {"a phone's lines but a failure after them",
       "Manufacturer         : Nokia\n" + timeout + "\n",
       114,
       TestResult::kNoAnswer,
       {"Nokia", "", ""},
       "Manufacturer         : Nokia\n" + timeout},
      {"no output at all", "", 2, TestResult::kOther, {}, ""},
  };
  for (const Row& row : rows) {
    const TestOutcome outcome = ReadIdentifyAnswer(row.output, row.status);
    EXPECT_EQ(outcome.result, row.result) << row.what;
    EXPECT_EQ(outcome.identity.manufacturer, row.identity.manufacturer) << row.what;
    EXPECT_EQ(outcome.identity.model, row.identity.model) << row.what;
    EXPECT_EQ(outcome.identity.imei, row.identity.imei) << row.what;
    // An answered row's toolWords are left unchecked; only failures must carry the tool's words.
    if (row.result != TestResult::kAnswered) {
      EXPECT_EQ(outcome.toolWords, row.words) << row.what;
    }
  }
}

// The headline names the device. The next step is empty for an answer. For kOther the next step is
// the tool's own words, which here are "Unknown frame.".
TEST(ReadIdentifyAnswer, HeadlinesAndNextStepsInTheUsersWords) {
  const std::string device = "/dev/ttyUSB0";
  struct Row {
    TestResult result;
    const char* headline;
    const char* next;
  };
  const Row rows[] = {
      {TestResult::kAnswered, "The phone answered.", ""},
      {TestResult::kNoSuchDevice, "There is no device /dev/ttyUSB0.", "is it plugged in? pick another device"},
      {TestResult::kPermission, "You are not allowed to open /dev/ttyUSB0.",
       "you are not allowed to open /dev/ttyUSB0: add your user to the group that owns it, e.g. sudo adduser $USER "
       "dialout, then log in again"},
      {TestResult::kNoAnswer, "Nothing answered on /dev/ttyUSB0.", "try another connection type, e.g. at19200"},
      {TestResult::kOther, "The tool could not talk to the phone on /dev/ttyUSB0.", "Unknown frame."},
  };
  for (const Row& row : rows) {
    // Only result and toolWords are set, and NextStep gets no DeviceState, so this is the advice
    // given without looking at the device; for a permission failure it names dialout.
    TestOutcome outcome;
    outcome.result = row.result;
    outcome.toolWords = "Unknown frame.";
    EXPECT_EQ(TestHeadline(row.result, device), row.headline);
    EXPECT_EQ(NextStep(outcome, device), row.next);
  }
}

// The simulator answers for its own device only, and says it is no phone;
// the same lines without that say are a phone's.
class Simulator : public test::TempDirTest {};

// One simulator run on its own device must read as an answered phone with standIn set. The same
// output with the simulator's own lines removed must read as a plain phone. A run on a real folder
// must not read as a phone at all.
TEST_F(Simulator, ItsAnswerIsKnownFromAPhones) {
  // phonesim is the device the simulator answers for.
  std::ofstream(dir_ + "/own.cfg") << "[gammu]\ndevice = phonesim\nconnection = none\n";
  std::filesystem::create_directory(dir_ + "/folder");
  std::ofstream(dir_ + "/folder.cfg") << "[gammu]\ndevice = " << dir_ << "/folder\nconnection = none\n";
  // The command changes into the temporary directory, so the relative PHONESIM_STATE file is
  // created there; PHONESIM_DIR is a build-time macro pasted in as a string literal.
  const std::string run = "cd '" + dir_ + "' && PHONESIM_STATE=state " PHONESIM_DIR "/gammu -c ";
  // Standard error is thrown away and standard input is empty, so only the standard output is read
  // and the tool cannot wait for input.
  test::ShellResult r = RunShell(run + "own.cfg identify 2>/dev/null </dev/null");
  TestOutcome outcome = ReadIdentifyAnswer(r.out, r.code);
  EXPECT_EQ(outcome.result, TestResult::kAnswered) << r.out;
  EXPECT_TRUE(outcome.standIn) << r.out;

  std::string withoutSay;
  for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
    end = r.out.find('\n', at);
    if (end == std::string::npos) end = r.out.size();
    if (r.out.compare(at, 8, "Stand-in") != 0) withoutSay += r.out.substr(at, end - at) + "\n";
  }
  // Passes status 0 because the filtered text has no exit status of its own.
  outcome = ReadIdentifyAnswer(withoutSay, 0);
  EXPECT_EQ(outcome.result, TestResult::kAnswered);
  EXPECT_FALSE(outcome.standIn);

  // A real folder gets no invented phone.
  r = RunShell(run + "folder.cfg identify 2>/dev/null </dev/null");
  outcome = ReadIdentifyAnswer(r.out, r.code);
  EXPECT_EQ(outcome.result, TestResult::kOther) << r.out;
  EXPECT_FALSE(outcome.standIn);
}

// The advice after a failed test, told by what the device is on this
// machine: made here as files of each kind of owner and mode (those of
// root's and other groups only when the test runs as root).
class DeviceAdvice : public test::TempDirTest {
 protected:
  // Creates a one-byte file with the given group and mode; uid -1 leaves the owner alone. If chown
  // or chmod fails, it returns an empty path, which makes the loop skip the case.
  std::string Node(const char* name, gid_t group, mode_t mode) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path).put('x');
    if (chown(path.c_str(), static_cast<uid_t>(-1), group) != 0 || chmod(path.c_str(), mode) != 0) return {};
    return path;
  }
};

// The device's state on this machine can overrule the status: a missing path turns 106 into
// kNoSuchDevice. A group-owned node's advice names that group. A node only root can open gets no
// group advice.
TEST_F(DeviceAdvice, EachStateOfTheDeviceGivesItsOwnAdvice) {
  const group* uucp = getgrnam("uucp");
  // The test stops if the uucp group does not exist, because the group cases need a second group.
  ASSERT_NE(uucp, nullptr);
  const gid_t other = uucp->gr_gid;
  const std::string permissionWords = "Error opening device, you don't have the required permission.";
  struct Case {
    std::string device;
    const char* toolSaid;
    int status;
    TestResult result;
    const char* advice;     // in the next step
    const char* notAdvice;  // never in it
  };
  // This path is never created, so InspectDevice reports it as a path that does not exist.
  const std::string missing = dir_ + "/no-such-folder";
  const Case cases[] = {
      // The dummy phone told of a mistyped folder as a permission problem.
      {missing, permissionWords.c_str(), 106, TestResult::kNoSuchDevice, "is it plugged in?", "dialout"},
      {"/dev/ttyNoSuchUSB9", "Error opening device, it doesn't exist.", 104, TestResult::kNoSuchDevice,
       "is it plugged in?", "adduser"},
      // A device of its own group: that group, not dialout.
      {Node("ttyUUCP", other, 0660), permissionWords.c_str(), 106, TestResult::kPermission,
       "add your user to its group uucp (sudo adduser $USER uucp)", "dialout"},
      // Only root may open it: no group to join.
      {geteuid() == 0 ? Node("ttyRoot", 0, 0600) : "", permissionWords.c_str(), 106, TestResult::kPermission,
       "only root may open", "adduser"},
      {geteuid() == 0 ? Node("ttyRootGroupReads", other, 0640) : "", permissionWords.c_str(), 106,
       TestResult::kPermission, "only root may open", "adduser"},
      // A Bluetooth address is no file: the tool's words decide.
      {"00:11:22:33:44:55", permissionWords.c_str(), 106, TestResult::kPermission, "you are not allowed", ""},
      {"00:11:22:33:44:55", "No response in specified timeout. Probably phone not connected.", 114,
       TestResult::kNoAnswer, "try another connection type", "adduser"},
  };
  for (const Case& c : cases) {
    if (c.device.empty()) continue;  // not made: the test does not run as root
    // The state is read once and the same value goes to both ReadIdentifyAnswer and NextStep, so
    // result and advice agree.
    const DeviceState state = InspectDevice(c.device);
    const TestOutcome outcome = ReadIdentifyAnswer(c.toolSaid, c.status, state);
    EXPECT_EQ(outcome.result, c.result) << c.device;
    const std::string next = NextStep(outcome, c.device, state);
    EXPECT_NE(next.find(c.advice), std::string::npos) << c.device << ": " << next;
    // An empty notAdvice, as for the Bluetooth permission case, means there is no word the advice
    // must lack.
    if (*c.notAdvice) {
      EXPECT_EQ(next.find(c.notAdvice), std::string::npos) << c.device << ": " << next;
    }
  }
  // The state itself.
  EXPECT_FALSE(InspectDevice(missing).exists);
  EXPECT_TRUE(InspectDevice(missing).isPath);
  EXPECT_FALSE(InspectDevice("00:11:22:33:44:55").isPath);
  // Mode 0666 in the process's own group: the file exists and is not rootOnly.
  const DeviceState open = InspectDevice(Node("ttyOpen", getegid(), 0666));
  EXPECT_TRUE(open.exists);
  EXPECT_FALSE(open.rootOnly);
}

TEST_F(DeviceAdvice, AMemberOfTheGroupIsToldToLogInAgain) {
  // The test's own group: a process is always in it.
  const std::string path = Node("ttyMine", getegid(), 0660);
  if (getegid() == 0) GTEST_SKIP() << "root's own group counts as no group";
  const DeviceState state = InspectDevice(path);
  EXPECT_TRUE(state.memberOfGroup);
  TestOutcome outcome;
  outcome.result = TestResult::kPermission;
  const std::string next = NextStep(outcome, path, state);
  // A member is told to log in again, not to run adduser.
  EXPECT_NE(next.find("log out and in again"), std::string::npos) << next;
  EXPECT_EQ(next.find("adduser"), std::string::npos) << next;
}

// The first two kinds of warning count as "no configuration", with or without a trailing CR. The
// version banner, the simulator's banner, the builtin-defaults warning and an empty line do not.
TEST(SaysNoConfiguration, ReadsTheProbesFirstLine) {
  EXPECT_TRUE(SaysNoConfiguration("Warning: No configuration file found!"));
  EXPECT_TRUE(SaysNoConfiguration("Warning: No configuration file found!\r"));
  EXPECT_TRUE(SaysNoConfiguration("Warning: Configuration could not be parsed!"));
  EXPECT_FALSE(SaysNoConfiguration("[Gammu version 1.42.0]"));
  EXPECT_FALSE(SaysNoConfiguration("Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)"));
  EXPECT_FALSE(SaysNoConfiguration("Warning: No configuration read, using builtin defaults!"));
  EXPECT_FALSE(SaysNoConfiguration(""));
}

class RealTool : public test::TempDirTest {
 protected:
  // Skips before TempDirTest::SetUp runs when RealGammu() returns an empty path.
  void SetUp() override {
    if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
    TempDirTest::SetUp();
  }
  // Every call overwrites the same config file and returns its path; the values are written
  // unquoted, so an empty model leaves "model = " in the file.
  std::string Config(const std::string& device, const std::string& connection, const std::string& model) {
    const std::string path = dir_ + "/config";
    std::ofstream(path) << "[gammu]\ndevice = " << device << "\nconnection = " << connection << "\nmodel = " << model
                        << "\n";
    return path;
  }
};

// Three runs of the installed tool: the dummy model on an existing folder answers with its fixed
// identity; an at connection to a missing path exits 104; an unknown connection type gives kOther
// with the tool's words.
TEST_F(RealTool, ItsAnswersReadAsExpected) {
  std::filesystem::create_directory(dir_ + "/phone");
  test::ShellResult r =
      RunShell(RealGammu() + " -c '" + Config(dir_ + "/phone", "none", "dummy") + "' identify 2>/dev/null </dev/null");
  TestOutcome outcome = ReadIdentifyAnswer(r.out, r.code);
  EXPECT_EQ(outcome.result, TestResult::kAnswered) << r.out;
  EXPECT_EQ(outcome.identity.manufacturer, "Gammu");
  EXPECT_EQ(outcome.identity.model, "unknown (Dummy)");
  EXPECT_EQ(outcome.identity.imei, "999999999999999");
  // standIn must stay false for the real tool's answer, even though the model is dummy.
  EXPECT_FALSE(outcome.standIn) << "a real tool's answer is a phone's";

  r = RunShell(RealGammu() + " -c '" + Config(dir_ + "/no-such-device", "at", "") +
               "' identify 2>/dev/null </dev/null");
  outcome = ReadIdentifyAnswer(r.out, r.code);
  // The status is checked directly, tying 104 to the missing device on the real tool.
  EXPECT_EQ(r.code, 104);
  EXPECT_EQ(outcome.result, TestResult::kNoSuchDevice) << r.out;
  EXPECT_EQ(outcome.toolWords, "Error opening device, it doesn't exist.");

  r = RunShell(RealGammu() + " -c '" + Config(dir_ + "/no-such-device", "bogus", "") +
               "' identify 2>/dev/null </dev/null");
  outcome = ReadIdentifyAnswer(r.out, r.code);
  EXPECT_EQ(outcome.result, TestResult::kOther) << r.out;
  EXPECT_EQ(outcome.toolWords, "Unknown connection type string. Check config file.");
}

// With HOME pointed at an empty folder and XDG_CONFIG_HOME unset, the probe's first line must say
// there is no configuration. Once a .gammurc is written there, the first line is the version
// banner.
TEST_F(RealTool, ItsProbeSaysWhenItHasNoConfiguration) {
  std::filesystem::create_directory(dir_ + "/home");
  const std::string without = "HOME='" + dir_ + "/home' env -u XDG_CONFIG_HOME " + RealGammu() + " --version";
  test::ShellResult r = RunShell(without + " 2>/dev/null </dev/null");
  // If the output has no newline, find returns npos and substr takes the whole output.
  EXPECT_TRUE(SaysNoConfiguration(r.out.substr(0, r.out.find('\n')))) << r.out;
  std::filesystem::create_directory(dir_ + "/phone");
  std::ofstream(dir_ + "/home/.gammurc") << "[gammu]\ndevice = " << dir_
                                         << "/phone\nconnection = none\nmodel = dummy\n";
  r = RunShell(without + " 2>/dev/null </dev/null");
  EXPECT_FALSE(SaysNoConfiguration(r.out.substr(0, r.out.find('\n')))) << r.out;
  EXPECT_EQ(r.out.compare(0, 15, "[Gammu version "), 0) << r.out;
}

}  // namespace
}  // namespace quorvel::connect
