// The real program as a user starts it: a process of its own on the test's
// display, driven by keys sent with xdotool.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>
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

// Told to end while the tool runs, the program ends the tool first.
TEST_F(ProcessTest, EndingSignalsLeaveNoToolBehind) {
  setenv("PHONESIM_ONLY", "--version", 1);
  setenv("PHONESIM_HANG_MS", "30000", 1);  // the start-up probe answers, then holds on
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

TEST_F(ProcessTest, AltXEndsWithStatusZero) {
  const pid_t pid = Launch(Path("errors.txt"));
  EXPECT_TRUE(SendKeys(pid, "Quorvel v. 0.3.30 running on", "alt+x"));
  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(Calls().size(), 1u);
  // Start-up and the end say nothing on standard error: no GTK complaint.
  EXPECT_EQ(ReadBytes(Path("errors.txt")), "");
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
