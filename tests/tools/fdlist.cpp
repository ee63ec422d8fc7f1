// Stands in for the tool where a test must see what it was handed: prints
// each open descriptor above standard error with what it is, whether the
// program's shell reporter was loaded into it, and the environment entries
// that belong to preloading and the reporter.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

int main() {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return 1;
  const int own = dirfd(fds);
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] == '.' || fd <= 2 || fd == own) continue;
    char what[4096] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    if (readlink(link.c_str(), what, sizeof what - 1) < 0) std::strcpy(what, "?");
    std::printf("fd %d %s\n", fd, what);
  }
  closedir(fds);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("quorvel-wait-report") != std::string::npos) {
      std::printf("loaded %s\n", line.substr(line.rfind(' ') + 1).c_str());
      break;
    }
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0 || std::strncmp(*entry, "QUORVEL_", 8) == 0)
      std::printf("env %s\n", *entry);
  return 0;
}
