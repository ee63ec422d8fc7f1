// Files the user picks and the program's private folders: what is refused
// and why, what is read, what goes when the program ends, and what a
// command started leaves when the program is killed outright.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <cstring>
#include <cerrno>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "support/engine_support.h"
#include "core/phonedata/backup.h"
#include "core/phonedata/sms_backup.h"
#include "core/engine/engine.h"
#include "core/engine/private_folder.h"
#include "core/engine/regular_file.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Whether a process of `group` still runs (one that has ended and waits for
// a parent to collect it does not count: this machine's first process may
// collect none).
bool GroupRuns(pid_t group) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0, pgrp = 0;
    if (fields >> state >> parent >> pgrp && pgrp == group && state != 'Z') return true;
  }
  return false;
}

class PrivateFiles : public test::TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
};

// Each kind of file a user may pick: refused with words that say why, or
// read whole; nothing waits on a pipe, nothing reads a device without end.
TEST_F(PrivateFiles, PickedFilesAreOrdinaryFilesWithinTheirLimit) {
  Write("small.backup", "[Backup]\n");
  ASSERT_EQ(symlink(Path("small.backup").c_str(), Path("link.backup").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.backup").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("cards.vcf").c_str(), 0600), 0);
  ASSERT_EQ(truncate((Write("huge.backup", ""), Path("huge.backup")).c_str(), off_t{1} << 30), 0);
  ASSERT_EQ(mkdir(Path("folder.backup").c_str(), 0700), 0);
  struct Case {
    std::string name;
    std::size_t limit;
    std::string refusal;  // a part of the words; empty: read
  };
  const Case cases[] = {
      {"small.backup", kBackupFileLimit, ""},
      {"link.backup", kBackupFileLimit, ""},
      {"zero.backup", kBackupFileLimit, "is not an ordinary file"},
      {"cards.vcf", kBackupFileLimit, "is not an ordinary file"},
      {"folder.backup", kBackupFileLimit, "is not an ordinary file"},
      {"huge.backup", kBackupFileLimit, "is too large (1.0 GiB): files of this kind are at most 64.0 MiB."},
      {"missing.backup", kBackupFileLimit, "cannot be read: No such file or directory."},
      {"small.backup", 4, "is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    const auto start = std::chrono::steady_clock::now();
    const std::string why = ReadPickedFile(Path(c.name), c.limit, bytes);
    const std::string checked = CheckPickedFile(Path(c.name), c.limit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "nothing waits";
    if (c.refusal.empty()) {
      EXPECT_EQ(why, "");
      EXPECT_EQ(checked, "");
      EXPECT_EQ(bytes, "[Backup]\n");
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
      EXPECT_NE(why.find(Path(c.name)), std::string::npos) << "the words name the file: " << why;
      EXPECT_EQ(bytes, "");
      if (c.name != "small.backup") {
        EXPECT_NE(checked.find(c.refusal), std::string::npos) << checked;
      }
    }
  }
  // A file whose size says nothing (the system's own files say 0) is held
  // to the limit as it is read.
  std::string bytes;
  EXPECT_NE(ReadPickedFile("/proc/self/maps", 16, bytes).find("is too large"), std::string::npos);
  // The readers take files through the same checks, in their words.
  try {
    phonedata::ReadBackupFile(Path("zero.backup"));
    ADD_FAILURE() << "read a device";
  } catch (const phonedata::FormatError& error) {
    EXPECT_NE(std::string(error.what()).find("is not an ordinary file"), std::string::npos) << error.what();
  }
  EXPECT_THROW(phonedata::ReadSmsBackupFile(Path("cards.vcf")), phonedata::FormatError);
}

// Stop abandons a read: of the file, and of what it holds.
TEST_F(PrivateFiles, StopAbandonsAReadAndItsParse) {
  std::string backup = "[Backup]\n[PhonePBK001]\n";
  for (int i = 0; i < 20000; ++i) backup += "Entry00Type = Name\n";
  Write("long.backup", backup);
  std::atomic<bool> stop{true};
  std::string bytes;
  EXPECT_EQ(ReadPickedFile(Path("long.backup"), kBackupFileLimit, bytes, &stop), "stopped");
  EXPECT_THROW(phonedata::ReadBackup(backup, &stop), phonedata::ReadStopped);
  EXPECT_THROW(phonedata::ReadBackupFile(Path("long.backup"), &stop), phonedata::ReadStopped);
  EXPECT_THROW(phonedata::ReadSmsBackup("[SMSBackup000]\nFolder = 1\n", &stop), phonedata::ReadStopped);
  stop = false;
  EXPECT_EQ(phonedata::ReadBackup(backup, &stop).contacts.size(), 0u) << "a name without its text is no contact";
}

// A private folder is the user's alone, goes with its owner, and a refused
// one writes nothing.
TEST_F(PrivateFiles, PrivateFolderIsTheUsersAloneAndGoesWithIt) {
  std::string path;
  {
    const PrivateFolder folder(test::Host().Ending(), "data", dir_);
    ASSERT_TRUE(folder.Made());
    path = folder.Path();
    EXPECT_EQ(path.rfind(dir_ + "/quorvel-data-" + std::to_string(getpid()) + "-", 0), 0u) << path;
    struct stat about;
    ASSERT_EQ(stat(path.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0700u);
    {
      const PrivateFolder::Writing privately;
      ASSERT_EQ(std::system(("echo secret > '" + folder.File("messages") + "'").c_str()), 0);
    }
    ASSERT_EQ(stat(folder.File("messages").c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0600u) << "a file the tool wrote there";
  }
  EXPECT_FALSE(fs::exists(path));

  const PrivateFolder refused(test::Host().Ending(), "data", Path("missing"));
  EXPECT_FALSE(refused.Made());
  EXPECT_EQ(refused.Error(), ENOENT);
  EXPECT_EQ(refused.File("answer"), "") << "never a name at the top of the file system";
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A temporary folder that cannot be made says why, and nothing is written
// anywhere: not in the folder meant, not at the top of the file system. The
// system's temporary folder is TMPDIR where that is a folder (else /tmp).
TEST_F(PrivateFiles, AFolderThatCannotBeMadeSaysWhyAndWritesNothing) {
  const char* before = getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ASSERT_EQ(mkdir(Path("read-only").c_str(), 0500), 0);
  // Root may write into a read-only folder; nobody may make one in /sys.
  std::vector<std::string> refusing = {"/sys"};
  if (geteuid() != 0) refusing.push_back(Path("read-only"));
  for (const std::string& tmpdir : refusing) {
    SCOPED_TRACE(tmpdir);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    ASSERT_EQ(PrivateFolder::TempBase(), tmpdir);
    const PrivateFolder folder(test::Host().Ending(), "restore", PrivateFolder::PlainTempBase());
    EXPECT_FALSE(folder.Made());
    EXPECT_NE(folder.Error(), 0);
    EXPECT_EQ(folder.ErrorText(), std::strerror(folder.Error()));
    EXPECT_EQ(folder.Path(), "");
    EXPECT_EQ(folder.File("phone-messages"), "") << "never a name at the top of the file system";
  }
  if (before)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_FALSE(fs::exists("/phone-messages"));
  EXPECT_TRUE(fs::is_empty(Path("read-only")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The program told to end removes its private folder first, whatever it
// was doing; killed outright, it leaves the folder to the next start, which
// removes it while a living run's folder stays.
TEST_F(PrivateFiles, EndingSignalsRemoveTheFolderAndTheNextStartRemovesAKilledRunsFolder) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const PrivateFolder folder(test::Host().Ending(), "data", dir_);
      { std::ofstream(folder.File("messages")) << "personal"; }
      const RemovedIfEnded partWritten(test::Host().Ending(), Path("output.txt.part"));  // two at once
      if (write(ready[1], "x", 1) != 1) _exit(2);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    close(ready[0]);
    ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // A living run's folder stays whatever happens around it.
    EXPECT_EQ(PrivateFolder::RemoveStale(dir_), 0u);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    if (signal == SIGKILL) {
      EXPECT_FALSE(fs::is_empty(dir_)) << "nothing can act on SIGKILL";
      EXPECT_EQ(PrivateFolder::RemoveStale(dir_), 1u);
    }
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

// Killed outright while a command runs, the program leaves nothing of the
// command running.
TEST_F(PrivateFiles, SigkillDuringACommandLeavesNoToolRunning) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunToEnd(test::Host(), "echo $$ > '" + Path("group") + "'; sleep 30; sleep 30", {},
             [](const ToolQuestion&) { return std::nullopt; });
    _exit(0);
  }
  pid_t group = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::ifstream in(Path("group"));
        return static_cast<bool>(in >> group);
      },
      5000));
  ASSERT_TRUE(GroupRuns(group)) << "the command runs";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(WaitUntil([&] { return !GroupRuns(group); }, 3000)) << "the command's group outlived the program";
  if (GroupRuns(group)) kill(-group, SIGKILL);
}

}  // namespace
}  // namespace quorvel
