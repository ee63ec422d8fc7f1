#pragma once
// The program's own loadable modules: the shell's signal reporter, the
// database support. No widgets here.
#include <string>

namespace quorvel {

// Where the module `fileName` ("quorvel-wait-report.so") of this program is:
// beside the program in the build tree (the tests and benchmarks one folder
// down), under libexec/quorvel when installed; empty when there is none.
std::string FindProgramModule(const std::string& fileName);

}  // namespace quorvel
