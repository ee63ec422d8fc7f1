// The real program as a user starts it: a process of its own on the test's
// display, driven by keys sent with xdotool.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <sstream>
#include <string>

#include "gui/fixture.h"

namespace quorvel::test {
namespace {

class ProcessTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed";
  }

  // Starts the program; its standard error goes to the file `errors`, or
  // to the descriptor `errorFd`, when given.
  pid_t Launch(const std::string& errors = {}, int errorFd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (!errors.empty()) errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if ((!errors.empty() || errorFd >= 0) && (errorFd < 0 || dup2(errorFd, STDERR_FILENO) < 0)) _exit(126);
      execl(QUORVEL_BIN, QUORVEL_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // Waits for a window of the program with this title and gives it the
  // keys; true when found.
  bool SendKeys(pid_t pid, const std::string& title, const std::string& keys) {
    const std::string focus = "timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                              " --name '" + title + "' windowfocus --sync";
    if (std::system(focus.c_str()) != 0) return false;
    return std::system(("xdotool key --clearmodifiers " + keys).c_str()) == 0;
  }

  // Opens Phone data with its key and presses "Read from phone" with its
  // (a click into the window first: without a window manager its keys go
  // nowhere until then).
  // True once `started` holds; the key is sent again while it does not, as
  // a window that has just appeared may not take it yet.
  bool StartPhoneDataRead(pid_t pid, const std::function<bool()>& started) {
    if (!SendKeys(pid, "Quorvel v. 0.3.30 running on", "ctrl+d")) return false;
    const std::string press = "w=$(timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                              " --name 'Phone data' | tail -1) && xdotool windowfocus --sync \"$w\" && sleep 0.3 && "
                              "xdotool mousemove --window \"$w\" 5 5 click 1 && sleep 0.3 && "
                              "xdotool key --clearmodifiers alt+r";
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (std::system(press.c_str()) == 0 && WaitUntil(started, 3000)) return true;
      WaitUntil([] { return false; }, 500);
    }
    return false;
  }

  // The exit status, or -1 when the program did not end within 20 seconds.
  int WaitForExit(pid_t pid) {
    int status = 0;
    if (WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000))
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
};

TEST_F(ProcessTest, MissingToolEndsWithStatusZeroAfterTheBox) {
  WriteBytes(Path("gammu.tmp"), "Gammu 1.0 left from an earlier run\n");
  // Only the program loses the tool; xdotool is still found.
  const std::string fullPath = std::getenv("PATH");
  setenv("PATH", NoToolPath().c_str(), 1);
  const pid_t pid = Launch();
  setenv("PATH", fullPath.c_str(), 1);
  EXPECT_TRUE(SendKeys(pid, "GAMMU not found!", "Return"));
  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(ReadBytes(Path("gammu.tmp")), "");
}

// Processes other than this test working in its folder: the program, the
// shell and the tool it started.
std::vector<pid_t> ProcessesIn(const std::string& folder) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0 || pid == getpid()) continue;
    char where[4096];
    const ssize_t size = readlink(("/proc/" + std::string(entry->d_name) + "/cwd").c_str(), where, sizeof where - 1);
    if (size > 0 && std::string(where, static_cast<std::size_t>(size)) == folder) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// Variables of the environment set for one case, unset however it ends.
struct Setting {
  Setting(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
  ~Setting() { unsetenv(name); }
  const char* name;
};

// Told to end while the tool runs, the program ends the tool first.
TEST_F(ProcessTest, EndingSignalsLeaveNoToolBehind) {
  const Setting only("PHONESIM_ONLY", "--version");
  const Setting hang("PHONESIM_HANG_MS", "30000");  // the start-up probe answers, then holds on
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t pid = Launch();
    ASSERT_TRUE(WaitUntil([&] { return ProcessesIn(dir_).size() >= 2; }, 10000)) << "the tool never started";
    kill(pid, signal);
    EXPECT_NE(WaitForExit(pid), -1);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesIn(dir_).empty(); }, 2000))
        << "a process of the command outlived the program";
  }
}

// The Phone data window's private folders in `tmp`.
std::vector<std::string> DataFolders(const std::string& tmp) {
  std::vector<std::string> found;
  if (DIR* dir = opendir(tmp.c_str())) {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind("quorvel-data-", 0) == 0) found.push_back(tmp + "/" + entry->d_name);
    closedir(dir);
  }
  return found;
}

// Ends a launched program that a failed check left running.
struct Reaped {
  pid_t pid;
  ~Reaped() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// After a Phone data read, every ending the program can see (the signals
// that ask it to end, and its own end) removes the private folder the
// messages and contacts passed through; while it lives, the folder and the
// tool's files in it are the user's alone.
TEST_F(ProcessTest, EveryEndingAfterAPhoneDataReadLeavesNoPrivateFolder) {
  const Setting seed("PHONESIM_SEED", "demo");
  const std::string tmp = Path("tmp");
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  const Setting temporary("TMPDIR", tmp);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, 0}) {
    SCOPED_TRACE(signal ? strsignal(signal) : "Alt+X");
    const pid_t pid = Launch();
    const Reaped reaped{pid};
    std::vector<std::string> folders;
    ASSERT_TRUE(StartPhoneDataRead(pid, [&] { return !DataFolders(tmp).empty(); })) << "the read never started";
    ASSERT_TRUE(WaitUntil(
        [&] {
          folders = DataFolders(tmp);
          return folders.size() == 1 && access((folders[0] + "/phone.backup").c_str(), F_OK) == 0;
        },
        20000))
        << "the read never ended";
    struct stat about;
    ASSERT_EQ(stat(folders[0].c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0700u);
    for (const char* file : {"messages", "phone.backup", "answer"}) {
      ASSERT_EQ(stat((folders[0] + "/" + file).c_str(), &about), 0) << file;
      EXPECT_EQ(about.st_mode & 0777, 0600u) << file;
    }
    if (signal)
      kill(pid, signal);
    else
      EXPECT_TRUE(SendKeys(pid, "Quorvel v. 0.3.30 running on", "alt+x"));
    EXPECT_NE(WaitForExit(pid), -1);
    EXPECT_EQ(DataFolders(tmp), std::vector<std::string>());
  }
}

// Killed outright during a Phone data read, the program leaves no tool
// running; the folder it could not remove goes at the next start.
TEST_F(ProcessTest, SigkillDuringAPhoneDataReadLeavesNoToolAndTheNextStartRemovesTheFolder) {
  const std::string tmp = Path("tmp");
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  const Setting temporary("TMPDIR", tmp);
  std::optional<Setting> only, hang;
  only.emplace("PHONESIM_ONLY", "--getsmsfolders");
  hang.emplace("PHONESIM_HANG_MS", "30000");
  const pid_t pid = Launch();
  const Reaped reaped{pid};
  ASSERT_TRUE(StartPhoneDataRead(pid, [&] { return ProcessesIn(dir_).size() >= 2; })) << "the tool never started";
  hang.reset();
  only.reset();
  kill(pid, SIGKILL);
  EXPECT_NE(WaitForExit(pid), -1);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesIn(dir_).empty(); }, 15000)) << "the tool outlived the program";
  EXPECT_EQ(DataFolders(tmp).size(), 1u) << "nothing can act on SIGKILL itself";

  const pid_t next = Launch();
  const Reaped reapedNext{next};
  EXPECT_TRUE(SendKeys(next, "Quorvel v. 0.3.30 running on", "alt+x"));
  EXPECT_EQ(WaitForExit(next), 0);
  EXPECT_EQ(DataFolders(tmp), std::vector<std::string>());
}

TEST_F(ProcessTest, AltXEndsWithStatusZero) {
  const pid_t pid = Launch(Path("errors.txt"));
  EXPECT_TRUE(SendKeys(pid, "Quorvel v. 0.3.30 running on", "alt+x"));
  EXPECT_EQ(WaitForExit(pid), 0);
  // The probe, then at most the read of the phone's state: nothing else ran.
  const std::vector<SimCall> calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls.front().shell.find("--version"), std::string::npos) << calls.front().shell;
  for (std::size_t i = 1; i < calls.size(); ++i) {
    const std::string& line = calls[i].shell;
    EXPECT_TRUE(line.find("monitor 1") != std::string::npos || line.find("networkinfo") != std::string::npos) << line;
  }
  // Start-up and the end say nothing on standard error: no GTK complaint.
  // (An accessibility bus that another program on the same display left
  // behind is the machine's affair, not the program's.)
  std::string said;
  std::istringstream lines(ReadBytes(Path("errors.txt")));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.find("dbind-WARNING") == std::string::npos) said += line + "\n";
  EXPECT_EQ(said, "");
}

// The keys that end the program work from the moment its window shows,
// while the start-up probe may still be running.
TEST_F(ProcessTest, AltXAndCtrlQRightAfterTheWindowShowsEndEveryLaunch) {
  for (int launch = 0; launch < 20; ++launch) {
    const char* keys = launch % 2 == 0 ? "alt+x" : "ctrl+q";
    SCOPED_TRACE(std::to_string(launch) + " " + keys);
    const pid_t pid = Launch();
    // The main window's title, whether the probe has answered or not.
    EXPECT_TRUE(SendKeys(pid, "^Quorvel v", keys)) << "the window never came up";
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000);
    EXPECT_TRUE(ended) << "the key was lost";
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }
}

// Started by a launcher that never reads the program's standard error, the
// window does not freeze when the tool writes much there.
TEST_F(ProcessTest, AStandardErrorNobodyReadsHoldsNothingUp) {
  const std::string bin = Path("bin");
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  WriteBytes(bin + "/gammu",
             "#!/bin/sh\nhead -c 1000000 /dev/zero | tr '\\0' e >&2\nexec " PHONESIM_DIR "/gammu \"$@\"\n");
  ASSERT_EQ(chmod((bin + "/gammu").c_str(), 0755), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string fullPath = std::getenv("PATH");
  setenv("PATH", (bin + ":" + fullPath).c_str(), 1);
  const pid_t pid = Launch({}, ends[1]);
  setenv("PATH", fullPath.c_str(), 1);
  close(ends[1]);
  EXPECT_TRUE(SendKeys(pid, "Quorvel v. 0.3.30 running on", "alt+x")) << "the window never came up";
  EXPECT_EQ(WaitForExit(pid), 0);
  close(ends[0]);
}

}  // namespace
}  // namespace quorvel::test
