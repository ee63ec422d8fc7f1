// A stand-in for the gammu command-line tool: answers the command lines the
// front-end sends as a phone behind the tool would, and lets tests inject
// failures. See README.md beside this file.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Args = std::vector<std::string>;

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// The line the shell was given, where the parent is a shell run with -c.
std::string ShellLine() {
  std::ifstream in("/proc/" + std::to_string(getppid()) + "/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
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
  for (const std::string& a : args) record += "arg\t" + Escape(a) + "\n";
  char cwd[4096];
  record += "cwd\t" + Escape(getcwd(cwd, sizeof cwd) ? cwd : "") + "\n";
  record += "shell\t" + Escape(ShellLine()) + "\n";
  record += "stdin\t" + Escape(stdinBytes) + "\n";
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
    std::ifstream in(file, std::ios::binary);
    std::cout << in.rdbuf();
    return true;
  }
  if (const char* error = Env("PHONESIM_ERROR")) {
    std::cout << error << "\n";
    code = 1;
    return true;
  }
  return false;
}

int Version(const Args&) {
  std::cout << "Quorvel phone simulator 0.1 (stand-in for Gammu 1.42.0)\n"
               "Answers like a phone behind the tool; no phone is connected.\n";
  return 0;
}

int Identify(const Args&) {
  std::cout << "Device               : /dev/simulated0\n"
               "Manufacturer         : Nokia\n"
               "Model                : 6310i (NPL-1)\n"
               "Firmware             : 5.10 C (15-01-03)\n"
               "Hardware             : 0520\n"
               "IMEI                 : 350000123456789\n"
               "Original IMEI        : 350000123456789\n"
               "Manufactured         : 02/2003\n"
               "Product code         : 0508734\n"
               "SIM IMSI             : 222015550100200\n";
  return 0;
}

const std::map<std::string, std::function<int(const Args&)>>& Commands() {
  static const std::map<std::string, std::function<int(const Args&)>> commands = {
      {"--version", Version},
      {"--identify", Identify},
  };
  return commands;
}

const char* const kDebugWords[] = {"nothing", "text", "textall", "errors", "binary"};

}  // namespace

int main(int argc, char** argv) {
  const Args all(argv, argv + argc);
  Args rest(all.begin() + 1, all.end());
  std::string debug = "nothing";
  if (!rest.empty()) {
    for (const char* word : kDebugWords)
      if (rest[0] == word) {
        debug = word;
        rest.erase(rest.begin());
        break;
      }
  }
  Log(all, "");
  if (rest.empty()) {
    std::cout << "Error: no command given; try --version or --identify.\n";
    return 1;
  }
  const std::string option = rest[0];
  if (debug != "nothing") std::cerr << "[" << debug << "] " << option << "\n";

  const bool injecting = Injecting(option);
  if (injecting && Env("PHONESIM_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);

  int code = 0;
  if (!(injecting && Inject(code))) {
    const auto found = Commands().find(option);
    if (found == Commands().end()) {
      std::cout << "Error: unknown command \"" << option << "\".\n";
      code = 1;
    } else {
      code = found->second(Args(rest.begin() + 1, rest.end()));
    }
  }
  if (injecting) {
    std::cout.flush();
    std::fflush(stdout);
    SleepMs(Env("PHONESIM_HANG_MS"));
  }
  return code;
}
