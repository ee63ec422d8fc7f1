#include "core/engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <wx/filename.h>

#include "core/engine/translated.h"

namespace quorvel {

int OpenRegularFile(const char* name) {
  // Looked at before it is opened: opening a device may already act on it
  // (a modem hangs up), and a pipe without a writer would wait.
  struct stat first;
  if (stat(name, &first) != 0) return -1;
  if (!S_ISREG(first.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  // The name may have been replaced meanwhile: the open file decides.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat about;
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadRegularFile(const char* name, std::size_t limit) {
  const int fd = OpenRegularFile(name);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char block[65536];
  while (bytes.size() < limit) {
    const ssize_t got = read(fd, block, std::min(sizeof block, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

namespace {

std::string SizeWords(std::uint64_t bytes) {
  return wxFileName::GetHumanReadableSize(wxULongLong(bytes), "0", 1, wxSIZE_CONV_IEC).utf8_string();
}

// Why `path` cannot be taken, for the errno of opening it.
std::string PickedRefusal(const std::string& path, int error) {
  if (error == EINVAL)
    // TRANSLATORS: %s is a file's path. A named pipe, a device or a folder is no ordinary file.
    return TranslatedBytes("%s is not an ordinary file (it is a pipe, a device, a socket or a folder).", {path});
  // TRANSLATORS: a file's path, then the system's reason.
  return TranslatedBytes("%s cannot be read: %s.", {path, std::strerror(error)});
}

std::string TooLarge(const std::string& path, std::uint64_t size, std::size_t limit) {
  // TRANSLATORS: a file's path, its size (e.g. "1.0 GiB"), then the largest size taken (e.g. "64.0 MiB").
  return TranslatedBytes("%s is too large (%s): files of this kind are at most %s.",
                         {path, SizeWords(size), SizeWords(limit)});
}

}  // namespace

std::string CheckPickedFile(const std::string& path, std::size_t limit) {
  const int fd = OpenRegularFile(path.c_str());
  if (fd < 0) return PickedRefusal(path, errno);
  struct stat about;
  const bool known = fstat(fd, &about) == 0;
  close(fd);
  if (known && static_cast<std::uint64_t>(about.st_size) > limit)
    return TooLarge(path, static_cast<std::uint64_t>(about.st_size), limit);
  return {};
}

std::string ReadPickedFile(const std::string& path, std::size_t limit, std::string& bytes,
                           const std::atomic<bool>* stop) {
  bytes.clear();
  const int fd = OpenRegularFile(path.c_str());
  if (fd < 0) return PickedRefusal(path, errno);
  struct stat about;
  if (fstat(fd, &about) == 0 && static_cast<std::uint64_t>(about.st_size) > limit) {
    close(fd);
    return TooLarge(path, static_cast<std::uint64_t>(about.st_size), limit);
  }
  // The size now is only a hint: the file may grow while it is read.
  bytes.reserve(static_cast<std::size_t>(std::max<off_t>(about.st_size, 0)) + 1);
  std::string why;
  char block[65536];
  for (;;) {
    if (stop && stop->load()) {
      // TRANSLATORS: why a file was not read: the user pressed Stop.
      why = TranslatedBytes("stopped");
      break;
    }
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = PickedRefusal(path, errno);
      break;
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      why = TooLarge(path, bytes.size() + static_cast<std::size_t>(got), limit);
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  if (!why.empty()) std::string().swap(bytes);
  return why;
}

}  // namespace quorvel
