/*
 * Finds a module from this program's path in /proc/self/exe, trying its folder, the parent folder,
 * then ../libexec/quorvel/, and returns the first readable one.
 */
#include "core/engine/program_module.h"

#include <unistd.h>

namespace quorvel {

std::string FindProgramModule(const std::string& fileName) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::string();
  const std::string exe(self, static_cast<std::size_t>(length));
  // With no slash, npos + 1 wraps to 0 and the folder is empty.
  const std::string folder = exe.substr(0, exe.rfind('/') + 1);
  for (const char* place : {"", "../", "../libexec/quorvel/"}) {
    const std::string candidate = folder + place + fileName;
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  return std::string();
}

}  // namespace quorvel
