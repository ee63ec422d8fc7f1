#include "core/engine/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/filename.h>

#include "core/engine/ending.h"

namespace quorvel {

namespace {

constexpr const char* kPrefix = "quorvel-";
// Held locked by the run that owns the folder, for as long as it runs: the
// system lets go of the lock however the run ends.
constexpr const char* kLockName = ".owner";

void RemoveAll(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// The PID in "quorvel-PURPOSE-PID-XXXXXX"; 0 for a name of another shape.
pid_t PidInName(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) return 0;
  const std::size_t last = name.rfind('-');
  if (last == std::string::npos || last < 2 || name.size() - last - 1 != 6) return 0;
  const std::size_t before = name.rfind('-', last - 1);
  if (before == std::string::npos || before + 1 >= last || before < std::char_traits<char>::length(kPrefix)) return 0;
  pid_t pid = 0;
  for (std::size_t i = before + 1; i < last; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Whether the run that made `folder` is over: nobody holds its lock, or,
// where it has none yet (a run making it this moment has not locked it),
// its PID names no process.
bool RunIsOver(const std::string& folder, pid_t pid) {
  const int fd = open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
  }
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string PrivateFolder::TempBase() {
  std::string base = wxFileName::GetTempDir().utf8_string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base.empty() ? "/tmp" : base;
}

std::string PrivateFolder::PlainTempBase() {
  const std::string base = TempBase();
  return base.find('.') == std::string::npos ? base : "/tmp";
}

PrivateFolder::PrivateFolder(EndingDuties& ending, const std::string& purpose, std::string base)
    : base_(base.empty() ? TempBase() : std::move(base)) {
  std::string name = base_ + "/" + kPrefix + purpose + "-" + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(name.data())) {
    error_ = errno;
    return;
  }
  // mkdtemp gives 0700 at most; a umask cannot widen it, but say it plainly.
  chmod(name.c_str(), 0700);
  path_ = name;
  removal_ = std::make_unique<RemovedIfEnded>(ending, path_, true);
  lock_ = open(File(kLockName).c_str(), O_CREAT | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_ >= 0) flock(lock_, LOCK_EX | LOCK_NB);
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  RemoveAll(path_);
  removal_.reset();
  if (lock_ >= 0) close(lock_);
}

std::string PrivateFolder::ErrorText() const { return error_ != 0 ? std::strerror(error_) : std::string(); }

PrivateFolder::Writing::Writing() : saved_(umask(077)) {}
PrivateFolder::Writing::~Writing() { umask(static_cast<mode_t>(saved_)); }

std::size_t PrivateFolder::RemoveStale(std::string base) {
  if (base.empty()) base = TempBase();
  DIR* dir = opendir(base.c_str());
  if (!dir) return 0;
  std::size_t removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t pid = PidInName(name);
    if (pid <= 0 || pid == getpid()) continue;
    const std::string path = base + "/" + name;
    struct stat about;
    // Only a real folder of this user's: never through a link, never another's.
    if (lstat(path.c_str(), &about) != 0 || !S_ISDIR(about.st_mode) || about.st_uid != getuid()) continue;
    if (!RunIsOver(path, pid)) continue;
    RemoveAll(path);
    ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace quorvel
