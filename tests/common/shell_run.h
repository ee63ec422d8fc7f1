#pragma once
// Runs one line through /bin/sh and keeps its standard output and exit
// status, for tests that compare with the real tool or the simulator.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace quorvel::test {

struct ShellResult {
  std::string out;
  int code = -1;  // -1: not run, or ended by a signal
};

inline ShellResult RunShell(const std::string& line) {
  ShellResult r;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The real tool in English, whatever the test's environment says; empty
// when no real `gammu` is installed (the simulator says its own name).
inline std::string RealGammu() {
  static const std::string command = [] {
    const ShellResult found = RunShell("command -v gammu-detect >/dev/null && command -v gammu 2>/dev/null");
    if (found.code != 0 || found.out.empty()) return std::string();
    const std::string path = found.out.substr(0, found.out.find('\n'));
    const ShellResult version = RunShell("'" + path + "' -c /dev/null --version 2>/dev/null");
    if (version.out.find("[Gammu version") == std::string::npos) return std::string();
    return "env -u LANGUAGE LC_ALL=C.UTF-8 '" + path + "'";
  }();
  return command;
}

}  // namespace quorvel::test
