// One fuzz target for every reader of the simulator: the first byte picks
// what the rest is taken for (a logo file, a ringtone file, a backup, an SMS
// backup, or the phone's own state file), and the command that reads it runs
// on it. Whatever the input, the simulator must answer without crashing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim.h"

namespace {

// A folder of its own for the state and the input file, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/phonesim-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    const std::string path = made ? made : "/tmp";
    setenv("PHONESIM_STATE", (path + "/state").c_str(), 1);
    unsetenv("PHONESIM_LOG");
    return path;
  }();
  return folder;
}

void Run(const std::vector<std::string>& args) {
  const auto found = sim::AllCommands().find(args[0]);
  if (found != sim::AllCommands().end()) found->second(sim::Args(args.begin() + 1, args.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string folder = Folder();
  const std::string file = folder + "/input", state = folder + "/state";
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::error_code ignored;
  std::filesystem::remove_all(state, ignored);

  // Quiet, and every question answered yes.
  std::ostringstream out;
  std::istringstream answers(std::string(64, '\n').replace(0, 4, "ALL\n"));
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(out.rdbuf());
  std::streambuf* oldIn = std::cin.rdbuf(answers.rdbuf());
  std::cin.clear();

  switch (data[0] % 5) {
    case 0:  // a logo file, drawn and converted to each format
      sim::WriteFile(file, bytes);
      Run({"--copybitmap", file});
      Run({"--copybitmap", file, folder + "/out.nlm", "STARTUP"});
      Run({"--copybitmap", file, folder + "/out.bmp"});
      Run({"--setbitmap", "OPERATOR", file, "222 01"});
      break;
    case 1:  // a ringtone file, shown, converted and uploaded
      sim::WriteFile(file, bytes);
      Run({"--nokiacomposer", file});
      Run({"--copyringtone", file, folder + "/out.rtt", "RTTL"});
      Run({"--copyringtone", file, folder + "/out.bin", "BINARY"});
      Run({"--setringtone", file, "-location", "2"});
      Run({"--getringtone", "2"});
      break;
    case 2:  // a backup, restored and read back
      sim::WriteFile(file, bytes);
      Run({"--restore", file});
      Run({"--getallcalendar"});
      Run({"--getmemory", "ME", "1", "5"});
      Run({"--getbitmap", "STARTUP", folder + "/logo.nlm"});
      Run({"--getdatetime"});
      break;
    case 3:  // an SMS backup, restored and read back
      sim::WriteFile(file, bytes);
      Run({"--restoresms", file});
      Run({"--getallsms"});
      Run({"--geteachsms"});
      break;
    case 4:  // the phone's own state, whatever it holds
      std::filesystem::create_directories(state, ignored);
      sim::WriteFile(state + "/phone.state", bytes);
      for (const std::vector<std::string>& args :
           std::vector<std::vector<std::string>>{{"--getallsms"},
                                                 {"--getallcalendar"},
                                                 {"--gettodo", "1", "3"},
                                                 {"--getmemory", "ME", "1", "3"},
                                                 {"--getdatetime"},
                                                 {"--getalarm"},
                                                 {"--getbitmap", "OPERATOR", folder + "/op.nlm"},
                                                 {"--getringtone", "1"},
                                                 {"--getwapsettings", "1", "2"},
                                                 {"--getwapbookmark", "1", "2"},
                                                 {"--getprofile", "1", "3"},
                                                 {"--getfmstation", "1", "2"}}) {
        Run(args);
      }
      break;
  }
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  std::cin.rdbuf(oldIn);
  return 0;
}
