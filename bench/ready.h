// A start-up run ends when the window is ready for input: the process
// writes that moment (steady clock, ns) to standard output and leaves at
// once, so that tearing the window down is not counted as start-up.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>

inline void ReportReadyAndExit() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  _exit(0);
}
