#include "app/signal_policy.h"

#include <signal.h>

#include <array>
#include <atomic>

#include "core/engine/ending.h"

namespace quorvel {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The duties the handler carries out. A signal handler can reach nothing
// but what the process holds: this is the one place it looks.
std::atomic<EndingDuties*> acting{nullptr};

void OnEndingSignal(int signal) {
  if (EndingDuties* duties = acting.load()) {
    // A command is being started: the signal comes again once its group is
    // known, so that it ends too.
    if (!duties->ReadyToEnd(signal)) return;
    duties->CarryOut();
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

}  // namespace

SignalPolicy::SignalPolicy(EndingDuties& duties) {
  acting = &duties;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &action, &before_[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &before_.back());
}

SignalPolicy::~SignalPolicy() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &before_[i], nullptr);
  sigaction(SIGPIPE, &before_.back(), nullptr);
  acting = nullptr;
}

}  // namespace quorvel
