/*
 * Checks and writes the files the program saves. A name gets its extension, and a symbolic link or
 * any other non-regular target is refused. The bytes then go into a fresh file beside the target,
 * which is renamed over it only once complete. WriteThroughNewFile runs RefusedTarget, then
 * CreateFileBeside, so a failed write leaves the old file untouched and removes the partial one.
 */
#include "core/engine/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/engine/translated.h"

namespace quorvel {

wxString WithExtension(const wxString& path, const wxString& extension) {
  // Right(4) takes the whole path when it is shorter; e.g. "a.csv" with ".csv" stays "a.csv",
  // while "a" becomes "a.csv".
  return path.Right(4) == extension ? path : path + extension;
}

wxString RefusedTarget(const char* name) {
  struct stat about;
  // A name that does not exist yet fails lstat and is not refused; lstat sees a link itself rather
  // than its target.
  if (lstat(name, &about) != 0 || S_ISREG(about.st_mode)) return {};
  return wxString::Format(S_ISLNK(about.st_mode) ? _("%s is a symbolic link") : _("%s is not a regular file"), name);
}

int CreateFileBeside(const char* name, std::string& partName) {
  partName = std::string(name) + ".XXXXXX";
  const int fd = mkostemp(partName.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // The umask can only be read by setting it, so it is set and put back at once; fchmod then gives
  // the new file what a plain new file would get, e.g. 0644 under umask 022.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fd;
}

wxString WriteThroughNewFile(const char* name, const std::string& bytes) {
  const auto reason = [](int error) { return wxString::FromUTF8(std::strerror(error)); };
  struct stat about;
  if (lstat(name, &about) == 0 && S_ISDIR(about.st_mode)) return reason(EISDIR);
  const wxString refused = RefusedTarget(name);
  if (!refused.empty()) return refused;
  std::string partName;
  const int fd = CreateFileBeside(name, partName);
  if (fd < 0) return reason(errno);
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of zero bytes makes no progress, so it ends the loop as ENOSPC.
      error = wrote < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  // The rename happens only after a complete write and close, so the target is never left half
  // written.
  if (error == 0 && rename(partName.c_str(), name) != 0) error = errno;
  if (error != 0) {
    unlink(partName.c_str());
    return reason(error);
  }
  return {};
}

}  // namespace quorvel
