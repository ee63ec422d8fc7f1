// The tool's configuration: the private file of the Test step, which file
// the tool reads, and updating the user's file in the Keep step.
#include "core/connect/tool_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/shell_run.h"
#include "common/temp_dir.h"
#include "support/engine_support.h"

namespace quorvel::connect {
namespace {

namespace fs = std::filesystem;
using test::RealGammu;
using test::RunShell;

// Reads the whole file as raw bytes, so CR, CR LF and a byte-order mark are compared exactly. A
// path that cannot be opened inserts nothing and gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}
// Writes through a temporary stream in binary mode, so no line ends are translated. The file is
// closed when the temporary is destroyed at the end of the statement.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The text is the section header, then one line each for device, connection and model, in that
// order. An empty model, as in the first call, leaves the model line out entirely.
TEST(TestConfigText, HoldsExactlyTheChosenSettings) {
  EXPECT_EQ(TestConfigText({"/dev/ttyUSB0", "at", ""}), "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n");
  EXPECT_EQ(TestConfigText({"00:1A:7D:DA:71:13", "blueat", "6310i"}),
            "[gammu]\ndevice = 00:1A:7D:DA:71:13\nconnection = blueat\nmodel = 6310i\n");
}

// Each row pairs settings with a piece of the expected message. The check is a substring match, so
// the full wording of a message can change without breaking the row.
TEST(SettingsProblem, RefusesWhatCannotGoIntoTheFile) {
  struct Row {
    PhoneSettings settings;
    const char* problem;  // a piece of it; nullptr: none
  };
  // Accepted rows show that a baud rate after "at" or "-nodtr" after a known type passes, and that
  // a non-ASCII device passes. Refused rows show that the connection name is case-sensitive ("AT")
  // and that a bare suffix or trailing letters make an unknown type. A CR, LF or tab in any field
  // is refused; the device row shows how a newline would otherwise slip a second connection key
  // into the file.
  const Row rows[] = {
      {{"/dev/ttyUSB0", "at", ""}, nullptr},
      {{"/dev/ttyUSB0", "at57600", "6310i"}, nullptr},
      {{"/dev/ttyUSB0", "fbus-nodtr", ""}, nullptr},
      {{"/dev/ttyUSB0", "dku5-nopower", ""}, nullptr},
      {{"/dev/Žluťoučký", "none", "dummy"}, nullptr},
      {{"", "at", ""}, "Choose a device"},
      {{"/dev/ttyUSB0", "", ""}, "Choose a connection type"},
      {{"/dev/ttyUSB0\nconnection = fbus", "at", ""}, "The device must be one line"},
      {{"/dev/ttyUSB0", "at", "6310i\r"}, "The model must be one line"},
      {{"/dev/ttyUSB0", "at\t", ""}, "The connection must be one line"},
      {{"/dev/ttyUSB0", "AT", ""}, "no connection type \"AT\""},
      {{"/dev/ttyUSB0", "at19200x", ""}, "no connection type"},
      {{"/dev/ttyUSB0", "-nodtr", ""}, "no connection type"},
  };
  for (const Row& row : rows) {
    const std::string problem = SettingsProblem(row.settings);
    // An empty string means no problem. On failure, the streamed values show the settings or the
    // actual message.
    if (!row.problem)
      EXPECT_EQ(problem, "") << row.settings.device << " " << row.settings.connection;
    else
      EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
  }
}

// dir_ from TempDirTest is the folder for every file these tests make. Several tests count its
// entries or check that it is empty, so a leftover file fails them.
class ConfigFiles : public test::TempDirTest {};

// The inner block bounds the objects' lifetimes. After it, their destructors must have removed
// every file they created.
TEST_F(ConfigFiles, PrivateFileIsTheUsersAloneAndGoesAway) {
  std::string path;
  {
    PrivateConfigFile file({"/dev/ttyACM0", "at", ""}, dir_);
    // ASSERT stops here on failure, so path() of a file that was never made is not used below.
    ASSERT_TRUE(file.ok()) << file.error();
    path = file.path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_));
    EXPECT_EQ(Read(path), "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
    struct stat about;
    ASSERT_EQ(stat(path.c_str(), &about), 0);
    // The mode bits, masked to the permission part, must be exactly 0600, so only the owner can
    // read or write the file.
    EXPECT_EQ(about.st_mode & 0777, 0600u);

    // Moving hands the file over: the moved-from object reports not ok, while the file stays on
    // disk under its new owner.
    PrivateConfigFile moved(std::move(file));
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(moved.path(), path);
    // A second object in the same folder gets a distinct name, so two private files can exist side
    // by side.
    PrivateConfigFile other({"/dev/ttyACM1", "at", ""}, dir_);
    const std::string otherPath = other.path();
    EXPECT_NE(otherPath, path);
    other = std::move(moved);  // the file `other` held goes at once
    // Move assignment removes the assigned-to object's own file and keeps the incoming one.
    EXPECT_FALSE(fs::exists(otherPath));
    EXPECT_TRUE(fs::exists(path));
  }
  // Once every object is gone, the folder holds nothing: neither the moved file nor anything the
  // moved-from object had.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Both refusals happen before any file is created, which is why dir_ must still be empty at the
// end.
TEST_F(ConfigFiles, PrivateFileRefusesBadSettingsAndMissingFolders) {
  // With a newline in the device, "[gammu1]" would become a section line of its own, so the
  // constructor refuses with a one-line message.
  PrivateConfigFile bad({"/dev/ttyACM0\n[gammu1]", "at", ""}, dir_);
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("one line"), std::string::npos);
  PrivateConfigFile nowhere({"/dev/ttyACM0", "at", ""}, dir_ + "/missing");
  EXPECT_FALSE(nowhere.ok());
  // The error names the missing folder, so the user sees which path failed.
  EXPECT_NE(nowhere.error().find(dir_ + "/missing"), std::string::npos) << nowhere.error();
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The real tool, run on the private file, talks to its emulated phone.
TEST_F(ConfigFiles, TheRealToolReadsThePrivateFile) {
  // The test is skipped rather than failed where no real tool is found, so the rest still runs on
  // such machines.
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  fs::create_directory(dir_ + "/phone");
  // The "none" connection with the "dummy" model makes the tool use a folder as its device, so
  // identify can succeed without hardware.
  PrivateConfigFile file({dir_ + "/phone", "none", "dummy"}, dir_);
  ASSERT_TRUE(file.ok()) << file.error();
  // The path is single-quoted for the shell. Stdin comes from /dev/null so the tool cannot wait
  // for input, and stderr is joined to stdout so errors show in the failure message.
  const test::ShellResult r = RunShell(RealGammu() + " -c '" + file.path() + "' identify 2>&1 </dev/null");
  EXPECT_EQ(r.code, 0) << r.out;
  // The tool prints the device it used after a fixed label. Finding dir_/phone there proves it
  // read the private file.
  EXPECT_NE(r.out.find("Device               : " + dir_ + "/phone\n"), std::string::npos) << r.out;
}

// Each row says which of the three candidate files exist and whether XDG_CONFIG_HOME is given, and
// names the path UserConfigPath must return.
TEST_F(ConfigFiles, UserConfigPathFollowsTheToolsOrder) {
  const std::string home = dir_ + "/home", xdg = dir_ + "/xdg";
  const std::string dotConfig = home + "/.config/gammu/config", xdgConfig = xdg + "/gammu/config",
                    gammurc = home + "/.gammurc";
  struct Row {
    const char* what;
    std::vector<std::string> existing;
    bool xdgSet;
    std::string expected;
  };
  // With XDG set, the order is the XDG file, then ~/.gammurc, and ~/.config is never looked at.
  // With XDG unset, it is ~/.config/gammu/config, then ~/.gammurc. When nothing exists, the answer
  // is ~/.gammurc, where a new file would go.
  const Row rows[] = {
      {"none exists", {}, false, gammurc},
      {"none exists, XDG set", {}, true, gammurc},
      {"only ~/.gammurc", {gammurc}, false, gammurc},
      {"~/.config first", {dotConfig, gammurc}, false, dotConfig},
      {"XDG first", {xdgConfig, dotConfig, gammurc}, true, xdgConfig},
      {"XDG set: ~/.config is not looked at", {dotConfig, gammurc}, true, gammurc},
      {"XDG set: ~/.config is not looked at, even alone", {dotConfig}, true, gammurc},
      {"XDG unset: its folder is not looked at", {xdgConfig}, false, gammurc},
  };
  for (const Row& row : rows) {
    // Both trees are removed and rebuilt for each row, so files from an earlier row cannot decide
    // a later one.
    fs::remove_all(home);
    fs::remove_all(xdg);
    fs::create_directories(home);
    for (const std::string& path : row.existing) {
      fs::create_directories(fs::path(path).parent_path());
      // A bare section header is written; these rows vary only which files exist.
      Write(path, "[gammu]\n");
    }
    // The XDG folder is passed as an optional, and nullopt stands for the variable being unset.
    EXPECT_EQ(UserConfigPath(row.xdgSet ? std::optional<std::string>(xdg) : std::nullopt, home), row.expected)
        << row.what;
  }
}

// Each candidate file names a different emulated phone; the one the tool
// talks to tells which file it read.
TEST_F(ConfigFiles, UserConfigPathIsTheFileTheRealToolReads) {
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  const std::string home = dir_ + "/home", xdg = dir_ + "/xdg";
  // Indexes 0, 1 and 2 in the sets below mean the XDG file, the ~/.config file and ~/.gammurc, in
  // that order.
  const std::vector<std::string> all = {xdg + "/gammu/config", home + "/.config/gammu/config", home + "/.gammurc"};
  // There are six subsets of the candidates, each run with XDG unset and set, for twelve runs in
  // all.
  const std::vector<std::vector<int>> sets = {{0, 1, 2}, {1, 2}, {0, 2}, {2}, {1}, {0}};
  for (const std::vector<int>& set : sets)
    for (bool xdgSet : {false, true}) {
      fs::remove_all(home);
      fs::remove_all(xdg);
      fs::create_directories(home);
      // File i names folder phone<i> as its device, so the device the tool reports tells which
      // file it opened.
      for (int i : set) {
        fs::create_directories(fs::path(all[i]).parent_path());
        fs::create_directories(dir_ + "/phone" + std::to_string(i));
        Write(all[i],
              "[gammu]\ndevice = " + dir_ + "/phone" + std::to_string(i) + "\nconnection = none\nmodel = dummy\n");
      }
      const std::string expected = UserConfigPath(xdgSet ? std::optional<std::string>(xdg) : std::nullopt, home);
      // With XDG unset, env -u drops any XDG_CONFIG_HOME inherited from the test's own
      // environment, which could otherwise steer the tool elsewhere.
      const test::ShellResult r =
          RunShell("HOME='" + home + "' " + (xdgSet ? "XDG_CONFIG_HOME='" + xdg + "' " : "") +
                   (xdgSet ? "" : "env -u XDG_CONFIG_HOME ") + RealGammu() + " identify 2>&1 </dev/null");
      const std::size_t device = r.out.find("Device               : ");
      // 23 is the length of the label "Device               : ". The substring runs from just
      // after the label to the end of that line. With no label in the output, the result is
      // "(none)".
      const std::string read =
          device == std::string::npos ? "(none)" : r.out.substr(device + 23, r.out.find('\n', device) - device - 23);
      std::string readFile = "(none)";
      // Maps the reported device back to the candidate file that named it.
      for (int i : set)
        if (read == dir_ + "/phone" + std::to_string(i)) readFile = all[i];
      // Where the tool finds nothing, the program's answer is a new ~/.gammurc.
      if (readFile == "(none)") readFile = home + "/.gammurc";
      // The program's choice must equal the file the tool actually read, for every subset and both
      // XDG states.
      EXPECT_EQ(expected, readFile) << "XDG " << (xdgSet ? "set" : "unset") << ", files " << set.size() << "\n"
                                    << r.out;
    }
}

// ReadPhoneSettings takes text, not a path. The rows show that the section name and keys match in
// any case and that values lose their surrounding blanks. CR LF or lone CR lines are read, and a
// leading byte-order mark is skipped.
TEST(ReadPhoneSettings, TakesTheGammuSectionAsTheToolDoes) {
  struct Row {
    const char* what;
    const char* text;
    PhoneSettings expected;
  };
  // Take the row "two [gammu] sections". The first section sets device to /dev/a, then /dev/b, so
  // /dev/b wins. The second section's /dev/c does not override it, but its connection and model
  // fill the fields still empty, giving {"/dev/b", "at", "x"}.
  const Row rows[] = {
      {"nothing", "", {}},
      {"gammu-detect's file: the first section only",
       "; generated\n\n[gammu]\ndevice = /dev/ttyACM0\nname = Nokia\nconnection = at\n\n[gammu1]\n"
       "device = /dev/ttyUSB0\nconnection = blueat\nmodel = 6310i\n",
       {"/dev/ttyACM0", "at", ""}},
      {"the section and keys in any case, CR LF lines, blanks around values",
       "[GAMMU]\r\n  Device =  /dev/ttyUSB1 \r\nCONNECTION=at19200\r\nModel = 6110\r\n",
       {"/dev/ttyUSB1", "at19200", "6110"}},
      {"the last of repeats wins",
       "[gammu]\ndevice = /dev/a\ndevice = /dev/b\nconnection = at\n",
       {"/dev/b", "at", ""}},
      {"keys outside the section count for nothing", "device = /dev/x\n[smsd]\ndevice = /dev/y\n", {}},
      {"a byte-order mark before the section",
       "\xEF\xBB\xBF[gammu]\ndevice = /dev/a\nconnection = at\n",
       {"/dev/a", "at", ""}},
      {"lines ended by a CR alone", "[gammu]\rdevice = /dev/a\rconnection = at\r", {"/dev/a", "at", ""}},
      {"two [gammu] sections: the first wins, the second fills in",
       "[gammu]\ndevice = /dev/a\ndevice = /dev/b\n[gammu]\ndevice = /dev/c\nconnection = at\nmodel = x\n",
       {"/dev/b", "at", "x"}},
      {"blanks inside the brackets make another section", "[ gammu ]\ndevice = /dev/a\n", {}},
      {"words after the brackets do not", "[gammu] ; mine\ndevice = /dev/a\n", {"/dev/a", "", ""}},
  };
  // SCOPED_TRACE labels every failure in the row with its description. Comparing field by field
  // shows which setting differs.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const PhoneSettings read = ReadPhoneSettings(row.text);
    EXPECT_EQ(read.device, row.expected.device);
    EXPECT_EQ(read.connection, row.expected.connection);
    EXPECT_EQ(read.model, row.expected.model);
  }
}

// The tool itself takes the last of repeated keys: the reader and the
// changes shown before a Keep say what the tool used.
TEST_F(ConfigFiles, RepeatedKeysMeanWhatTheRealToolReads) {
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  fs::create_directory(dir_ + "/first");
  fs::create_directory(dir_ + "/last");
  // There are two device lines in one section; the tool must report the second.
  const std::string text =
      "[gammu]\ndevice = " + dir_ + "/first\ndevice = " + dir_ + "/last\nconnection = none\nmodel = dummy\n";
  Write(dir_ + "/config", text);
  const test::ShellResult r = RunShell(RealGammu() + " -c '" + dir_ + "/config' identify 2>&1 </dev/null");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Device               : " + dir_ + "/last\n"), std::string::npos) << r.out;
  // The reader agrees with the tool and takes the last repeat.
  EXPECT_EQ(ReadPhoneSettings(text).device, dir_ + "/last");
  // The shown change starts from that same last value, so what the user sees being replaced is
  // what the tool used.
  const ConfigUpdate update = UpdateConfigText(text, {dir_ + "/new", "none", "dummy"});
  ASSERT_EQ(update.changes.size(), 1u);
  EXPECT_EQ(update.changes[0].before, dir_ + "/last");
}

// Each row gives the file's text, the settings, the full text expected after, and the changes in
// device, connection, model order, each with before and after values. An empty value means the key
// was absent or is removed.
TEST(UpdateConfigText, PutsTheSettingsInAndKeepsEverythingElse) {
  struct Row {
    const char* what;
    std::string before;
    PhoneSettings settings;
    std::string after;
    std::vector<ConfigChange> changes;
  };
  const std::string detected =
      "; Configuration file generated by gammu-detect.\n"
      "; Please check The Gammu Manual for more information.\n"
      "\n"
      "[gammu]\n"
      "device = /dev/ttyACM0\n"
      "name = Nokia E52\n"
      "connection = at\n"
      "\n"
      "[gammu1]\n"
      "device = /dev/ttyACM1\n"
      "name = Nokia E52\n"
      "connection = at\n";
  // A new key goes after the section's last entry, before the blank line that ends it. A kept key
  // keeps its spelling and indentation, but the rest of its line becomes " = value", so a ';'
  // after a value counts as part of it. An empty model deletes the model line, and repeats in the
  // section collapse to one line. New lines use the file's own line end. A file without the
  // section gets one before its first section, after the leading comments.
  const Row rows[] = {
      {"a new file",
       "",
       {"/dev/ttyUSB0", "at", ""},
       "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n",
       {{"device", "", "/dev/ttyUSB0"}, {"connection", "", "at"}}},
      {"gammu-detect's file: the first section changes, a model follows its last entry",
       detected,
       {"/dev/ttyUSB0", "at19200", "6310i"},
       "; Configuration file generated by gammu-detect.\n"
       "; Please check The Gammu Manual for more information.\n"
       "\n"
       "[gammu]\n"
       "device = /dev/ttyUSB0\n"
       "name = Nokia E52\n"
       "connection = at19200\n"
       "model = 6310i\n"
       "\n"
       "[gammu1]\n"
       "device = /dev/ttyACM1\n"
       "name = Nokia E52\n"
       "connection = at\n",
       {{"device", "/dev/ttyACM0", "/dev/ttyUSB0"}, {"connection", "at", "at19200"}, {"model", "", "6310i"}}},
      {"the same settings: nothing changes", detected, {"/dev/ttyACM0", "at", ""}, detected, {}},
      {"keys keep their spelling and indentation, comments and other keys stay; no model takes the line out",
       "# my phone\n"
       "[Gammu]\n"
       "  Port = /dev/ttyS0\n"
       "  Device=/dev/ttyS1 ; not a comment for the tool\n"
       "; the cable needs this\n"
       "Model = 6110\n"
       "CONNECTION   =   fbus\n"
       "synchronizetime = yes\n"
       "logformat = textall\n",
       {"/dev/ttyUSB0", "dlr3", ""},
       "# my phone\n"
       "[Gammu]\n"
       "  Port = /dev/ttyS0\n"
       "  Device = /dev/ttyUSB0\n"
       "; the cable needs this\n"
       "CONNECTION = dlr3\n"
       "synchronizetime = yes\n"
       "logformat = textall\n",
       {{"device", "/dev/ttyS1 ; not a comment for the tool", "/dev/ttyUSB0"},
        {"connection", "fbus", "dlr3"},
        {"model", "6110", ""}}},
      {"repeats in the section go; other sections keep theirs",
       "[gammu]\ndevice = /dev/a\ndevice = /dev/b\nconnection = at\nconnection = fbus\n[smsd]\ndevice = x\ndevice = "
       "y\n",
       {"/dev/c", "at", ""},
       "[gammu]\ndevice = /dev/c\nconnection = at\n[smsd]\ndevice = x\ndevice = y\n",
       // What changes is what the tool read: the last of the repeats.
       {{"device", "/dev/b", "/dev/c"}, {"connection", "fbus", "at"}}},
      {"CR LF lines stay CR LF, new ones too",
       "[gammu]\r\ndevice = /dev/ttyACM0\r\nconnection = at\r\n\r\n[gammu1]\r\ndevice = /dev/ttyACM1\r\n",
       {"/dev/ttyUSB0", "at", "E52"},
       "[gammu]\r\ndevice = /dev/ttyUSB0\r\nconnection = at\r\nmodel = E52\r\n\r\n[gammu1]\r\ndevice = "
       "/dev/ttyACM1\r\n",
       {{"device", "/dev/ttyACM0", "/dev/ttyUSB0"}, {"model", "", "E52"}}},
      {"no [gammu] section: one goes before the first section, after the opening comments",
       "; written by hand\n\n[smsd]\ncommtimeout = 30\n",
       {"/dev/ttyUSB0", "at", ""},
       "; written by hand\n\n[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n\n[smsd]\ncommtimeout = 30\n",
       {{"device", "", "/dev/ttyUSB0"}, {"connection", "", "at"}}},
      {"comments only, no final line end: the section follows a blank line",
       "; nothing yet",
       {"/dev/ttyUSB0", "at", ""},
       "; nothing yet\n\n[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n",
       {{"device", "", "/dev/ttyUSB0"}, {"connection", "", "at"}}},
      {"a missing key after a last line without a line end",
       "[gammu]\ndevice = /dev/ttyACM0",
       {"/dev/ttyACM0", "at", ""},
       "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n",
       {{"connection", "", "at"}}},
      {"an empty [gammu] section before others",
       "[gammu]\n\n[gammu1]\ndevice = /dev/x\n",
       {"/dev/ttyUSB0", "at", ""},
       "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n\n[gammu1]\ndevice = /dev/x\n",
       {{"device", "", "/dev/ttyUSB0"}, {"connection", "", "at"}}},
      {"a key spelt with no name before the equals sign is left alone",
       "[gammu]\n= odd\ndevice = /dev/ttyACM0\n",
       {"/dev/ttyACM0", "blueat", ""},
       "[gammu]\n= odd\ndevice = /dev/ttyACM0\nconnection = blueat\n",
       {{"connection", "", "blueat"}}},
  };
  for (const Row& row : rows) {
    // UpdateConfigText works from text to text; no file is touched here.
    const ConfigUpdate update = UpdateConfigText(row.before, row.settings);
    EXPECT_EQ(update.text, row.after) << row.what;
    // ASSERT ends the whole test on a count mismatch, so the loop below never indexes past the
    // shorter list.
    ASSERT_EQ(update.changes.size(), row.changes.size()) << row.what;
    for (std::size_t i = 0; i < row.changes.size(); ++i) {
      EXPECT_EQ(update.changes[i].key, row.changes[i].key) << row.what;
      EXPECT_EQ(update.changes[i].before, row.changes[i].before) << row.what;
      EXPECT_EQ(update.changes[i].after, row.changes[i].after) << row.what;
    }
  }
}

// DescribePlan gives one line per change, with "(none)" for an empty side, then notes for a link,
// a read-only target and the backup name.
TEST(DescribePlan, OneLineAChangeAndWhatElseHappensForTheBox) {
  KeepPlan plan;
  // An equal path and target mean the file is not reached through a link.
  plan.path = plan.target = "/home/u/.gammurc";
  plan.exists = plan.writes = true;
  plan.backupPath = "/home/u/.gammurc.bak.2";
  plan.update.changes = {{"device", "/dev/ttyACM0", "/dev/ttyUSB0"}, {"connection", "", "at"}, {"model", "6110", ""}};
  EXPECT_EQ(DescribePlan(plan),
            "/home/u/.gammurc will change:\n"
            "  device: /dev/ttyACM0 -> /dev/ttyUSB0\n"
            "  connection: (none) -> at\n"
            "  model: 6110 -> (none)\n"
            "The old file is kept as /home/u/.gammurc.bak.2.");
  // A target different from path makes the text name both the link and the file written. readOnly
  // adds the note that a new file with the same permissions replaces it.
  plan.target = "/home/u/dotfiles/gammurc";
  plan.readOnly = true;
  // resize(1) keeps only the device change.
  plan.update.changes.resize(1);
  EXPECT_EQ(DescribePlan(plan),
            "/home/u/.gammurc will change:\n"
            "  device: /dev/ttyACM0 -> /dev/ttyUSB0\n"
            "/home/u/.gammurc is a link: the file it points to, /home/u/dotfiles/gammurc, is written.\n"
            "/home/u/dotfiles/gammurc is read-only: it is replaced by a new file with the same permissions.\n"
            "The old file is kept as /home/u/.gammurc.bak.2.");
  plan.update.changes.clear();
  // With no changes and writes false, the whole text is a single sentence, and the backup name is
  // left out even though backupPath is still set.
  plan.writes = false;
  plan.readOnly = false;
  plan.target = plan.path;
  EXPECT_EQ(DescribePlan(plan), "/home/u/.gammurc already holds these settings.");
}

// The missing parent folders are created. There is no old file, so no backup is made.
TEST_F(ConfigFiles, KeepWritesANewFileWhereNoneWas) {
  const std::string path = dir_ + "/home/.config/gammu/config";
  const KeepResult kept = KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB0", "at", ""}, dir_);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_TRUE(kept.changed);
  EXPECT_EQ(kept.backupPath, "");
  EXPECT_EQ(Read(path), "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n");
  // The new folder holds exactly one entry: the file, with no leftover temporary beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ConfigFiles, KeepReplacesTheFileAndKeepsTheOldOneBesideIt) {
  const std::string path = dir_ + "/.gammurc", old = "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\nlogfile = x\n";
  Write(path, old);
  // Mode 0640 and an existing ".bak" show that permissions carry over and that the backup name
  // skips a number already taken.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  Write(path + ".bak", "an older backup");
  struct stat before;
  // The inode is recorded to prove later that the path names a different file after the Keep.
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  const KeepResult kept = KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB1", "at115200", "E52"}, dir_);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_TRUE(kept.changed);
  // The earlier backup stays; this one takes the next number.
  EXPECT_EQ(kept.backupPath, path + ".bak.1");
  // The old file had an extra logfile key. Device and connection change in place, logfile stays,
  // and model, absent before, goes after the last entry.
  EXPECT_EQ(Read(path), "[gammu]\ndevice = /dev/ttyUSB1\nconnection = at115200\nlogfile = x\nmodel = E52\n");
  EXPECT_EQ(Read(path + ".bak"), "an older backup");
  EXPECT_EQ(Read(path + ".bak.1"), old);
  struct stat after, backup;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  ASSERT_EQ(stat((path + ".bak.1").c_str(), &backup), 0);
  // A different inode means the path now names a new file rather than the old one rewritten.
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not through a new file";
  // The new file and the backup both carry the original 0640, not a default mode.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(backup.st_mode & 07777, 0640u);
  // Nothing left over beside them: no new file, no lock.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  // A third write keeps the second's file too.
  const KeepResult again = KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB2", "at", ""}, dir_);
  ASSERT_TRUE(again.ok) << again.error;
  // With .bak and .bak.1 taken, the third Keep uses .bak.2, which holds the second Keep's content.
  EXPECT_EQ(again.backupPath, path + ".bak.2");
  EXPECT_EQ(Read(path + ".bak.2"), "[gammu]\ndevice = /dev/ttyUSB1\nconnection = at115200\nlogfile = x\nmodel = E52\n");
}

// When the file already holds the settings, nothing is written and no backup is made, and the
// inode stays the same.
TEST_F(ConfigFiles, KeepLeavesAFileAloneThatAlreadyHoldsTheSettings) {
  const std::string path = dir_ + "/.gammurc";
  Write(path, "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n");
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const KeepResult kept = KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB0", "at", ""}, dir_);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_FALSE(kept.changed);
  EXPECT_EQ(kept.backupPath, "");
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(fs::exists(path + ".bak"));
}

TEST_F(ConfigFiles, KeepUpdatesTheFileALinkPointsTo) {
  fs::create_directory(dir_ + "/dotfiles");
  const std::string target = dir_ + "/dotfiles/gammurc", link = dir_ + "/.gammurc";
  Write(target, "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
  // The link is relative, so it resolves from the link's own folder to dotfiles/gammurc.
  fs::create_symlink("dotfiles/gammurc", link);
  const KeepResult kept = KeepSettings(test::Host().Ending(), link, {"/dev/ttyUSB0", "at", ""}, dir_);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "[gammu]\ndevice = /dev/ttyUSB0\nconnection = at\n");
  // The link stays a link and the target's content changes. The backup sits beside the target, not
  // beside the link.
  EXPECT_EQ(kept.backupPath, target + ".bak");
  EXPECT_EQ(Read(target + ".bak"), "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
}

// Three refusals follow: a folder at the path, a setting with a newline, and a parent path that is
// a regular file.
TEST_F(ConfigFiles, KeepRefusesAndWritesNothing) {
  fs::create_directory(dir_ + "/folder");
  KeepResult kept = KeepSettings(test::Host().Ending(), dir_ + "/folder", {"/dev/ttyUSB0", "at", ""}, dir_);
  EXPECT_FALSE(kept.ok);
  EXPECT_NE(kept.error.find("not a regular file"), std::string::npos) << kept.error;
  kept = KeepSettings(test::Host().Ending(), dir_ + "/.gammurc", {"/dev/ttyUSB0\nmodel = x", "at", ""}, dir_);
  EXPECT_FALSE(kept.ok);
  EXPECT_NE(kept.error.find("one line"), std::string::npos) << kept.error;
  Write(dir_ + "/blocker", "a file where a folder should be");
  kept = KeepSettings(test::Host().Ending(), dir_ + "/blocker/gammu/config", {"/dev/ttyUSB0", "at", ""}, dir_);
  EXPECT_FALSE(kept.ok);
  // The error names the file standing where a folder is needed.
  EXPECT_NE(kept.error.find(dir_ + "/blocker"), std::string::npos) << kept.error;
  // Only the two entries made here, folder and blocker, remain, so no refused Keep left anything.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// The kept file works with the real tool: its emulated phone answers.
TEST_F(ConfigFiles, TheRealToolReadsTheKeptFile) {
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  fs::create_directory(dir_ + "/phone");
  const std::string path = dir_ + "/.gammurc";
  // The starting file names a device that is not there, beside another key, a comment and a second
  // section.
  Write(path,
        "; my settings\n[gammu]\ndevice = /dev/ttyUSB9\nconnection = at\nsynchronizetime = no\n\n[gammu1]\n"
        "device = /dev/ttyACM0\nconnection = at\n");
  // The tool must fail with this exact status on the original file, so the later success comes
  // from the kept settings.
  ASSERT_EQ(RunShell(RealGammu() + " -c '" + path + "' identify >/dev/null 2>&1 </dev/null").code, 104);
  ASSERT_TRUE(KeepSettings(test::Host().Ending(), path, {dir_ + "/phone", "none", "dummy"}, dir_).ok);
  const test::ShellResult r = RunShell(RealGammu() + " -c '" + path + "' identify 2>&1 </dev/null");
  EXPECT_EQ(r.code, 0) << r.out;
  // The emulated phone answers identify with this manufacturer line.
  EXPECT_NE(r.out.find("Manufacturer         : Gammu"), std::string::npos) << r.out;
}

// The device the real tool talks to with the configuration `path`, or
// "(none)" when it names none it could use.
std::string ToolDevice(const std::string& path) {
  const test::ShellResult r = RunShell(RealGammu() + " -c '" + path + "' identify 2>&1 </dev/null");
  const std::size_t at = r.out.find("Device               : ");
  // This uses the same 23-character label as above; the result is "(none)" when the tool printed
  // no device.
  return at == std::string::npos ? "(none)" : r.out.substr(at + 23, r.out.find('\n', at) - at - 23);
}

// Files as people and other programs leave them: what the program reads is
// what the real tool reads, and after the update the tool reads the new
// settings, the file's other lines untouched.
TEST_F(ConfigFiles, ReadAndWrittenAsTheRealToolReads) {
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  const std::string old = dir_ + "/old", other = dir_ + "/other", fresh = dir_ + "/fresh";
  // The rows name the old and other folders, and every update writes fresh.
  for (const std::string& folder : {old, other, fresh}) fs::create_directory(folder);
  struct Row {
    const char* what;
    std::string text;
  };
  // Each row is a shape where the reader and the tool could disagree. In "the device in the second
  // [gammu] section only", the device comes from the second section because the first lacks one.
  // "[ gammu ]" is another section, so the reader finds no device there.
  const Row rows[] = {
      {"a byte-order mark", "\xEF\xBB\xBF[gammu]\ndevice = " + old + "\nconnection = none\n[smsd]\nx = 1\n"},
      {"lines ended by a CR alone", "; mine\r[gammu]\rdevice = " + old + "\rconnection = none\r[smsd]\rx = 1\r"},
      {"CR LF lines", "[gammu]\r\ndevice = " + old + "\r\nconnection = none\r\n"},
      {"two [gammu] sections", "[gammu]\ndevice = " + old + "\nconnection = none\n\n[gammu]\ndevice = " + other +
                                   "\nconnection = at\nmodel = dummy\n"},
      {"the device in the second [gammu] section only",
       "[gammu]\nconnection = none\n[gammu]\ndevice = " + other + "\nmodel = dummy\n"},
      {"repeated keys", "[gammu]\ndevice = " + other + "\ndevice = " + old + "\nconnection = none\n"},
      {"a look-alike section", "[ gammu ]\ndevice = " + other + "\nconnection = none\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = dir_ + "/config";
    Write(path, row.text);
    const std::string read = ReadPhoneSettings(row.text).device;
    // An empty device from the reader is shown as "(none)" so it compares with ToolDevice's
    // answer.
    EXPECT_EQ(read.empty() ? "(none)" : read, ToolDevice(path));
    // Each row is updated twice from its original text, once without a model and once with one, to
    // cover both leaving out and adding the model line.
    for (const char* model : {"", "dummy"}) {
      const ConfigUpdate update = UpdateConfigText(row.text, {fresh, "none", model});
      Write(path, update.text);
      EXPECT_EQ(ToolDevice(path), fresh) << update.text;
      const PhoneSettings now = ReadPhoneSettings(update.text);
      EXPECT_EQ(now.device, fresh);
      EXPECT_EQ(now.connection, "none");
      EXPECT_EQ(now.model, model) << update.text;
      // The mark stays first, the file's line ends stay its own.
      EXPECT_EQ(update.text.rfind("\xEF\xBB\xBF", 0) == 0, row.text.rfind("\xEF\xBB\xBF", 0) == 0);
      // A file with no LF at all, such as the CR-only row, must not gain one.
      EXPECT_EQ(update.text.find('\n') == std::string::npos, row.text.find('\n') == std::string::npos);
      // Any other section in the row must survive the update.
      if (row.text.find("[smsd]") != std::string::npos) {
        EXPECT_NE(update.text.find("[smsd]"), std::string::npos);
      }
    }
  }
}

// HOME unset or empty: the tool takes the account's home folder from the
// system, and so does the program.
TEST(UserConfigPath, WithoutHomeTakesTheAccountsHome) {
  struct Row {
    const char* what;
    ToolHomes homes;
    std::vector<std::string> candidates;
  };
  // HOME set gives ~/.config, ~/.gammurc, then the account's .gammurc. HOME unset drops both HOME
  // entries, and an XDG folder takes the ~/.config place. An empty HOME is used as it stands, so
  // its paths start at the root.
  const Row rows[] = {
      {"HOME set", {std::nullopt, "/h", "/acct"}, {"/h/.config/gammu/config", "/h/.gammurc", "/acct/.gammurc"}},
      {"HOME unset", {std::nullopt, std::nullopt, "/acct"}, {"/acct/.gammurc"}},
      {"HOME unset, XDG set", {"/x", std::nullopt, "/acct"}, {"/x/gammu/config", "/acct/.gammurc"}},
      {"HOME empty", {std::nullopt, "", "/acct"}, {"/.config/gammu/config", "/.gammurc", "/acct/.gammurc"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ConfigCandidates(row.homes), row.candidates) << row.what;
    // Nothing exists there: the new file goes where the tool looks first.
    const std::string expected = row.homes.home && !row.homes.home->empty() ? "/h/.gammurc" : "/acct/.gammurc";
    // For "HOME empty", home holds "", so the expected path is "/acct/.gammurc", even though
    // "/.gammurc" comes first among the candidates.
    EXPECT_EQ(UserConfigPath(row.homes), expected) << row.what;
  }
}

// The files the real tool tries, as the system sees it open them, are the
// program's candidates, then the system's file.
TEST_F(ConfigFiles, CandidatesAreTheFilesTheRealToolTries) {
  if (RealGammu().empty()) GTEST_SKIP() << "no real gammu installed";
  // strace records which files the tool opens.
  if (RunShell("command -v strace >/dev/null").code != 0) GTEST_SKIP() << "strace is not installed";
  // accountHome comes from the running system, so every row reuses it as its third field.
  const ToolHomes here = CurrentToolHomes();
  if (fs::exists(here.accountHome + "/.gammurc")) GTEST_SKIP() << "the account's own ~/.gammurc would be read";
  const std::string home = dir_ + "/home", xdg = dir_ + "/xdg";
  struct Row {
    std::string environment;
    ToolHomes homes;
  };
  const Row rows[] = {
      {"HOME='" + home + "' env -u XDG_CONFIG_HOME", {std::nullopt, home, here.accountHome}},
      {"HOME='" + home + "' XDG_CONFIG_HOME='" + xdg + "'", {xdg, home, here.accountHome}},
      {"env -u HOME -u XDG_CONFIG_HOME", {std::nullopt, std::nullopt, here.accountHome}},
      {"XDG_CONFIG_HOME='" + xdg + "' env -u HOME", {xdg, std::nullopt, here.accountHome}},
  };
  for (const Row& row : rows) {
    // -f follows child processes, and only open and openat are traced. The tool's stdout is
    // discarded, while strace's report on stderr is captured.
    const test::ShellResult r = RunShell(row.environment + " strace -f -e trace=open,openat " + RealGammu() +
                                         " --version 2>&1 >/dev/null </dev/null");
    std::vector<std::string> tried;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t quote = line.find('"');
      if (quote == std::string::npos) continue;
      // Takes the first double-quoted string on the line, the path given to the open call.
      const std::string file = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
      // Only configuration paths are kept; libraries and other opens are dropped.
      if (file.find("gammurc") != std::string::npos || file.find("gammu/config") != std::string::npos)
        tried.push_back(file);
    }
    std::vector<std::string> expected = ConfigCandidates(row.homes);
    // After the program's candidates, the tool also tries the system file, last.
    expected.push_back("/etc/gammurc");
    EXPECT_EQ(tried, expected) << row.environment;
  }
}

// A link is followed only after the box says so; as root, never out of the
// user's home.
TEST_F(ConfigFiles, ALinkIsNamedInThePlanAndRootStaysHome) {
  const std::string home = dir_ + "/home", outside = dir_ + "/system";
  fs::create_directories(home + "/dotfiles");
  fs::create_directories(outside);
  Write(home + "/dotfiles/gammurc", "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
  fs::create_symlink("dotfiles/gammurc", home + "/.gammurc");
  // The third argument is the home that bounds where a root process may write.
  KeepPlan plan = PlanKeep(home + "/.gammurc", {"/dev/ttyUSB0", "at", ""}, home);
  EXPECT_EQ(plan.refusal, "");
  EXPECT_EQ(plan.target, home + "/dotfiles/gammurc");
  // Following a link needs the user's answer before anything is written.
  EXPECT_TRUE(PlanNeedsAsking(plan));
  EXPECT_NE(DescribePlan(plan).find("is a link: the file it points to, " + home + "/dotfiles/gammurc, is written"),
            std::string::npos);
  // A link to a file that is not there yet is asked about too.
  fs::create_symlink(home + "/nowhere", home + "/dangling");
  EXPECT_TRUE(PlanNeedsAsking(PlanKeep(home + "/dangling", {"/dev/ttyUSB0", "at", ""}, home)));

  // The rest needs an effective uid of 0; other users stop here with the checks above done.
  if (geteuid() != 0) return;
  Write(outside + "/passwd", "root:x:0:0\n");
  fs::remove(home + "/.gammurc");
  fs::create_symlink(outside + "/passwd", home + "/.gammurc");
  plan = PlanKeep(home + "/.gammurc", {"/dev/ttyUSB0", "at", ""}, home);
  // As root, PlanKeep refuses a link that leads out of the home.
  EXPECT_NE(plan.refusal.find("run as root, the program writes no file there"), std::string::npos) << plan.refusal;
  const KeepResult kept = KeepSettings(test::Host().Ending(), home + "/.gammurc", {"/dev/ttyUSB0", "at", ""}, home);
  EXPECT_FALSE(kept.ok);
  // KeepSettings refuses the same link: the outside file keeps its content, and nothing is added
  // beside it.
  EXPECT_EQ(Read(outside + "/passwd"), "root:x:0:0\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(ConfigFiles, AReadOnlyFileIsSaidAndKeepsItsPermissions) {
  const std::string path = dir_ + "/.gammurc";
  Write(path, "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // At mode 0444, the plan flags readOnly and the text says so.
  const KeepPlan plan = PlanKeep(path, {"/dev/ttyUSB0", "at", ""}, dir_);
  EXPECT_TRUE(plan.readOnly);
  EXPECT_NE(DescribePlan(plan).find(path + " is read-only"), std::string::npos);
  const KeepResult kept = KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB0", "at", ""}, dir_);
  ASSERT_TRUE(kept.ok) << kept.error;
  struct stat about;
  ASSERT_EQ(stat(path.c_str(), &about), 0);
  // The Keep still succeeds, the new file keeps 0444, and the backup holds the old content.
  EXPECT_EQ(about.st_mode & 07777, 0444u);
  EXPECT_EQ(Read(kept.backupPath), "[gammu]\ndevice = /dev/ttyACM0\nconnection = at\n");
}

// Programs writing at once each work on the others' result: every value
// written is in the file or one of the backups, and the rest of the file
// is whole.
TEST_F(ConfigFiles, WritersAtOnceLoseNothing) {
  const std::string path = dir_ + "/.gammurc";
  Write(path, "[gammu]\ndevice = /dev/start\nconnection = at\n\n[smsd]\nkept = yes\n");
  // Four processes run 15 Keeps each, every one with a distinct device /dev/w<w>-<i>.
  constexpr int kWriters = 4, kWrites = 15;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    // fork gives each writer its own process, so the writers share only the file system.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A child reports only through its exit status. _exit leaves at once, without running exit
      // handlers or flushing streams inherited from the test process.
      for (int i = 0; i < kWrites; ++i)
        if (!KeepSettings(test::Host().Ending(), path,
                          {"/dev/w" + std::to_string(w) + "-" + std::to_string(i), "at", ""}, dir_)
                 .ok)
          _exit(1);
      _exit(0);
    }
    writers.push_back(child);
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Every entry left must be the file or a backup, and each must still hold the [smsd] section
  // whole.
  std::string all;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == ".gammurc" || name.rfind(".gammurc.bak", 0) == 0) << "left over: " << name;
    const std::string text = Read(entry.path().string());
    EXPECT_NE(text.find("[smsd]\nkept = yes\n"), std::string::npos) << name;
    all += text;
    ++files;
  }
  // Every Keep changes the device, so each of the 4 × 15 = 60 Keeps leaves one backup: 61 files
  // with the current one.
  EXPECT_EQ(files, 1 + kWriters * kWrites);
  // The starting value must survive in a backup, and every value written must appear in the file
  // or a backup.
  EXPECT_NE(all.find("device = /dev/start\n"), std::string::npos);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_NE(all.find("device = /dev/w" + std::to_string(w) + "-" + std::to_string(i) + "\n"), std::string::npos)
          << w << "-" << i;
}

// A write killed part way left its new file; the next write removes it, but
// never one of a writer still running.
TEST_F(ConfigFiles, NewFilesOfAKilledWriteGo) {
  // A child that exits at once and is then reaped leaves a pid with no running process behind it.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string path = dir_ + "/.gammurc";
  // New-file names here are path + ".new-" + pid + "-" + number. The stray one uses the dead pid;
  // the other uses the parent of this test process, which is still running.
  const std::string stray = path + ".new-" + std::to_string(gone) + "-0",
                    running = path + ".new-" + std::to_string(getppid()) + "-3";
  Write(stray, "[gammu]\ndevice = /dev/half");
  Write(running, "being written");
  // The Keep must remove the dead writer's file and leave the live one's.
  ASSERT_TRUE(KeepSettings(test::Host().Ending(), path, {"/dev/ttyUSB0", "at", ""}, dir_).ok);
  EXPECT_FALSE(fs::exists(stray));
  EXPECT_TRUE(fs::exists(running));
  // The live writer's file is removed by hand before the next step.
  fs::remove(running);
  Write(stray, "[gammu]\ndevice = /dev/half");
  // RemoveStrayNewFiles alone clears the dead writer's file too, without a Keep.
  RemoveStrayNewFiles(path);
  EXPECT_FALSE(fs::exists(stray));
}

}  // namespace
}  // namespace quorvel::connect
