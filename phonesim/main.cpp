// A stand-in for the gammu command-line tool: answers the command lines the
// front-end sends as a phone behind the tool would, and lets tests inject
// failures. See README.md beside this file.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "sim.h"

namespace {

using sim::Args;
using sim::Env;

// The line the shell was given, where the parent is a shell run with -c.
std::string ShellLine() {
  std::ifstream in("/proc/" + std::to_string(getppid()) + "/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Args argv;
  std::string arg;
  for (char c : all) {
    if (c == '\0') {
      argv.push_back(arg);
      arg.clear();
    } else {
      arg += c;
    }
  }
  for (std::size_t i = 1; i + 1 < argv.size(); ++i)
    if (argv[i] == "-c") return argv[i + 1];
  return {};
}

void Log(const Args& args, const std::string& stdinBytes) {
  const char* path = Env("PHONESIM_LOG");
  if (!path) return;
  std::string record = "call\n";
  for (const std::string& a : args) record += "arg\t" + sim::Escape(a) + "\n";
  char cwd[4096];
  record += "cwd\t" + sim::Escape(getcwd(cwd, sizeof cwd) ? cwd : "") + "\n";
  record += "shell\t" + sim::Escape(ShellLine()) + "\n";
  record += "stdin\t" + sim::Escape(stdinBytes) + "\n";
  record += "end\n";
  // One write of the whole record, appended: concurrent calls never interleave.
  if (FILE* log = std::fopen(path, "ab")) {
    std::fwrite(record.data(), 1, record.size(), log);
    std::fclose(log);
  }
}

void SleepMs(const char* ms) {
  if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(ms)));
}

// Whether the failure injections apply to this call.
bool Injecting(const std::string& option) {
  const char* only = Env("PHONESIM_ONLY");
  return !only || option == only;
}

// An injected answer in place of the real one. Returns true when it replaced
// it; `code` is then the exit status.
bool Inject(int& code) {
  SleepMs(Env("PHONESIM_DELAY_MS"));
  code = 0;
  if (Env("PHONESIM_SILENT")) return true;
  if (const char* count = Env("PHONESIM_BYTES")) {
    const long n = std::atol(count);
    std::string bytes;
    for (long i = 0; i < n; ++i) bytes += (i % 64 == 63) ? '\n' : static_cast<char>('0' + i % 10);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return true;
  }
  if (const char* file = Env("PHONESIM_FROM_FILE")) {
    std::string bytes;
    sim::ReadFile(file, bytes);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return true;
  }
  if (const char* error = Env("PHONESIM_ERROR")) {
    std::cout << error << "\n";
    code = 1;
    return true;
  }
  return false;
}

const char* const kDebugWords[] = {"nothing", "text", "textall", "errors", "binary"};

// Commands that work on files alone: the tool runs them without opening the
// device its configuration names.
bool NeedsPhone(const std::string& option) {
  return option != "--version" && option != "--copybitmap" && option != "--copyringtone" && option != "--nokiacomposer";
}

}  // namespace

int main(int argc, char** argv) {
  const Args all(argv, argv + argc);
  // Called through its other name (a link in the same folder), it is the
  // tool's device finder.
  const std::string name = all.empty() ? std::string() : all[0].substr(all[0].rfind('/') + 1);
  if (name == "gammu-detect") {
    Log(all, "");
    return sim::Detect();
  }
  Args rest(all.begin() + 1, all.end());
  // A configuration file comes first, as the tool takes it.
  bool configured = false;
  if (rest.size() >= 2 && (rest[0] == "-c" || rest[0] == "--config")) {
    configured = true;
    sim::ReadConfiguration(rest[1]);
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  std::string debug = "nothing";
  if (!rest.empty()) {
    for (const char* word : kDebugWords)
      if (rest[0] == word) {
        debug = word;
        rest.erase(rest.begin());
        break;
      }
  }
  // The tool takes its commands with or without the two dashes.
  std::string option = rest.empty() ? std::string() : rest[0];
  if (!option.empty() && option[0] != '-' && sim::AllCommands().count("--" + option)) option = "--" + option;
  // Only the message commands read standard input, as the tool does.
  if (option == "--sendsms" || option == "--savesms")
    sim::StandardInput().assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  Log(all, sim::StandardInput());
  if (option.empty()) return sim::Error("no command given; try --version or --identify.");
  if (debug != "nothing") std::cerr << "[" << debug << "] " << option << "\n";

  const bool injecting = Injecting(option);
  if (injecting && Env("PHONESIM_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);

  int code = 0;
  if (!(injecting && Inject(code))) {
    const auto found = sim::AllCommands().find(option);
    // An unknown command is bad usage, with the tool's exit status.
    if (found == sim::AllCommands().end()) {
      code = sim::Error("unknown command \"" + option + "\".");
    } else {
      if (configured && NeedsPhone(option)) code = sim::OpenDevice();
      if (code == 0) code = found->second(Args(rest.begin() + 1, rest.end()));
    }
  }
  std::cout.flush();
  std::fflush(stdout);
  if (injecting) SleepMs(Env("PHONESIM_HANG_MS"));
  return code;
}
