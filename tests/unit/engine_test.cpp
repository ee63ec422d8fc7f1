// The process side of a command, without any window.
#include "core/engine/engine.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <time.h>

#include <algorithm>
#include <cstdio>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "support/engine_support.h"

namespace quorvel {
namespace {

class EngineTest : public test::TempDirTest {
 protected:
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A stand-in tool that reports progress, asks two questions on its
  // standard error and writes what it was answered.
  std::string AskingTool() const {
    return "printf 'Reading : *\\r' >&2; sleep 0.1; printf 'First? (yes/no/ALL) ' >&2; read a; "
           "printf 'Reading : **\\r' >&2; sleep 0.1; printf 'Second? (x/y) ' >&2; read b; "
           "echo \"$a $b\" > '" +
           dir_ + "/answers'";
  }
};

TEST_F(EngineTest, QuestionsReachTheCallerInOrderAndTheAnswersReachTheTool) {
  std::vector<ToolQuestion> asked;
  const ShellEnd end = RunToEnd(test::Host(), AskingTool(), "", [&](const ToolQuestion& question) {
    asked.push_back(question);
    return asked.size() == 1 ? "ALL" : "y";
  });
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.startError, 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "First? (yes/no/ALL)");
  EXPECT_EQ(asked[0].answers, (std::vector<std::string>{"yes", "no", "ALL"}));
  EXPECT_EQ(asked[1].text, "Second? (x/y)");
  EXPECT_EQ(asked[1].answers, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Read("answers"), "ALL y\n");
}

TEST_F(EngineTest, ProgressLinesAndTheEndAreTold) {
  std::vector<std::string> progress;
  ToolProcess* self = nullptr;
  ToolProcess process(test::Host(), {[&](const std::string& line) { progress.push_back(line); },
                                     [&](const ToolQuestion&) { self->Answer("no"); }});
  self = &process;
  ASSERT_EQ(process.Start(AskingTool(), "", false), 0);
  while (!process.Ended()) {
    const int due = process.NextDueMs();
    // Nothing to wait for but the descriptors: a short nap stands in for them.
    struct timespec nap {
      0, 1000000L * (due >= 0 && due < 5 ? due : 5)
    };
    nanosleep(&nap, nullptr);
    process.Step();
  }
  const ShellEnd end = process.Finish();
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.signal, 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "Reading : *");
  EXPECT_NE(std::find(progress.begin(), progress.end(), "Reading : **"), progress.end());
  EXPECT_EQ(Read("answers"), "no no\n");
}

TEST_F(EngineTest, NoAnswerStopsTheCommandAndItWritesNothing) {
  const ShellEnd end = RunToEnd(test::Host(), AskingTool(), "", [](const ToolQuestion&) { return std::nullopt; });
  EXPECT_TRUE(end.stopped);
  EXPECT_EQ(Read("answers"), "");
}

TEST_F(EngineTest, StandardInputComesFirstAndAnAnswerRunIsInEnglish) {
  setenv("LANGUAGE", "de", 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string line = "read code; echo \"$code|$LC_ALL|${LANGUAGE-none}\" > '" + dir_ + "/seen'";
  const auto never = [](const ToolQuestion&) -> std::optional<std::string> { return std::nullopt; };
  RunToEnd(test::Host(), line, "1234\n", never, true);
  EXPECT_EQ(Read("seen"), "1234|C.UTF-8|none\n");
  // A shown command keeps the user's language.
  RunToEnd(test::Host(), line, "1234\n", never, false);
  EXPECT_EQ(Read("seen"), "1234|de_DE.UTF-8|de\n");
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
}

// Standard input larger than a pipe holds reaches the tool as it reads it,
// and then ends: a tool reading to the end finishes by itself.
TEST_F(EngineTest, StandardInputOfAnySizeReachesTheToolAndThenEnds) {
  std::string input;
  for (int i = 0; input.size() < 200 * 1000; ++i) input += "line " + std::to_string(i) + "\n";
  std::vector<ToolQuestion> asked;
  const auto ask = [&](const ToolQuestion& question) -> std::optional<std::string> {
    asked.push_back(question);
    return "yes";
  };
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"read at once", "cat > '" + dir_ + "/got'"},
      {"read slowly, a piece at a time",
       "while IFS= read -r l; do echo \"$l\"; case $l in *000) sleep 0.01;; esac; done > '" + dir_ + "/got'"},
      // The tool asks once it has read everything: the input has ended, so
      // no answer could reach it; the question is not put, and the tool
      // reads the end as its answer.
      {"a question after the input",
       "cat > '" + dir_ + "/got'; printf 'Go on? (yes/no) ' >&2; read a; echo \"[$a]\" > '" + dir_ + "/answer'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((dir_ + "/got").c_str());
    const ShellEnd end = RunToEnd(test::Host(), c.line, input, ask);
    EXPECT_FALSE(end.stopped);
    EXPECT_EQ(end.startError, 0);
    const std::string got = Read("got");
    EXPECT_EQ(got.size(), input.size());
    EXPECT_TRUE(got == input) << "the bytes differ";
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Read("answer"), "[]\n");

  // Answers go on the same stream, after the input: a question asked while
  // some of it still waits for room is answered once it has gone through.
  asked.clear();
  const ShellEnd end = RunToEnd(test::Host(),
                                "IFS= read -r first; echo \"$first\" > '" + dir_ +
                                    "/first'; printf 'Go on? (yes/no) ' >&2; sleep 0.5; cat > '" + dir_ + "/got'",
                                input, ask);
  EXPECT_FALSE(end.stopped);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(Read("first"), "line 0\n");
  EXPECT_TRUE(Read("got") == input.substr(7) + "yes\n") << "the answer does not follow the input";
}

// A tool ended by SIGINT or SIGPIPE is told from one that exits with 130 or
// 141 (which the shell reports alike), and the shell's helper for that is
// invisible to the commands, whatever was preloaded before.
TEST_F(EngineTest, EveryEndingSignalIsToldAndNoExitStatusIs) {
  const auto never = [](const ToolQuestion&) -> std::optional<std::string> { return std::nullopt; };
  struct Case {
    const char* line;
    int signal;
  };
  const Case cases[] = {
      {"sh -c 'kill -INT $$' > /dev/null", SIGINT},
      {"sh -c 'kill -PIPE $$' > /dev/null", SIGPIPE},
      {"sh -c 'kill -TERM $$' > /dev/null", SIGTERM},
      {"sh -c 'exit 130' > /dev/null", 0},
      {"sh -c 'exit 141' > /dev/null", 0},
      {"sh -c 'kill -INT $$'; exit 0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunToEnd(test::Host(), c.line, "", never).signal, c.signal) << c.line;

  const std::string seen = "echo \"${LD_PRELOAD-none}|${QUORVEL_WAIT_REPORT-none}\" > '" + dir_ + "/seen'";
  RunToEnd(test::Host(), seen, "", never);
  EXPECT_EQ(Read("seen"), "none|none\n");
  setenv("LD_PRELOAD", "libm.so.6", 1);
  RunToEnd(test::Host(), seen, "", never);
  unsetenv("LD_PRELOAD");
  EXPECT_EQ(Read("seen"), "libm.so.6|none\n");
}

// The shell's reporter is the shell's alone: the tool gets neither its
// descriptor nor the library nor its environment, whatever shell /bin/sh is.
// A statically linked shell (busybox) loads no library and would hand all of
// it on: a private mount puts one in place of /bin/sh for a child process.
TEST_F(EngineTest, TheReporterNeverReachesTheTool) {
  const auto never = [](const ToolQuestion&) -> std::optional<std::string> { return std::nullopt; };
  const std::string tool = FDLIST;
  for (const char* shell : {"", "/bin/busybox"}) {
    SCOPED_TRACE(*shell ? shell : "the system's shell");
    struct stat about;
    if (*shell && stat(shell, &about) != 0) {
      ADD_FAILURE() << shell << " is missing (Debian: busybox-static)";
      continue;
    }
    std::remove((dir_ + "/seen").c_str());
    std::remove((dir_ + "/last").c_str());
    std::remove((dir_ + "/marker").c_str());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct stat sh;
      if (*shell && (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                     mount(shell, "/bin/sh", nullptr, MS_BIND, nullptr) != 0 || stat("/bin/sh", &sh) != 0 ||
                     sh.st_size != about.st_size))
        _exit(77);
      // The tool once among others, and once as the line's last command,
      // which a shell may run in its own place.
      const ShellEnd end = RunToEnd(test::Host(),
                                    "grep -c ld-linux /proc/$$/maps > '" + dir_ + "/marker'; " + tool + " > '" + dir_ +
                                        "/seen'; " + tool + " > '" + dir_ + "/last'",
                                    "", never);
      _exit(end.startError == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
      ADD_FAILURE() << "could not put " << shell << " in place of /bin/sh in a private mount";
      continue;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // A statically linked shell has no loader among its mappings.
    EXPECT_EQ(Read("marker") == "0\n", *shell != '\0') << "not the shell meant: " << Read("marker");
    EXPECT_EQ(Read("seen"), "");
    EXPECT_EQ(Read("last"), "");
  }
}

// Loaded into a program that is not the shell (a shell that handed
// LD_PRELOAD on), the reporter takes nothing and leaves no descriptor open.
TEST_F(EngineTest, TheReporterOutsideTheShellClosesTheReport) {
  const auto never = [](const ToolQuestion&) -> std::optional<std::string> { return std::nullopt; };
  RunToEnd(test::Host(),
           std::string("LD_PRELOAD=") + WAIT_REPORTER +
               " QUORVEL_WAIT_REPORT=5 QUORVEL_WAIT_SHELL=0:0 " FDLIST " 5<&0 > '" + dir_ + "/seen'",
           "", never);
  EXPECT_EQ(Read("seen"), std::string("loaded ") + WAIT_REPORTER + "\n");
}

TEST_F(EngineTest, WhatTheCommandLeftRunningInItsGroupEndsWithIt) {
  // A background child that would outlive the shell by far.
  const ShellEnd end = RunToEnd(test::Host(), "sleep 30 & echo $! > '" + dir_ + "/child'", "",
                                [](const ToolQuestion&) { return std::nullopt; });
  EXPECT_FALSE(end.stopped);
  const pid_t child = std::stoi(Read("child"));
  // Reaped by init once killed; gone either way within a moment.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    gone = !status || text.find("State:\tZ") != std::string::npos;
    if (!gone) {
      struct timespec nap {
        0, 10000000L
      };
      nanosleep(&nap, nullptr);
    }
  }
  EXPECT_TRUE(gone) << "the background child outlived its command";
}

// The engine is a library: it leaves how the process handles signals as it
// found it, and a tool that stops reading its standard input ends only the
// writing, never the caller, even where SIGPIPE is at its default.
TEST_F(EngineTest, ItChangesNoSignalSettingOfTheProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) sigaction(signal, &byDefault, nullptr);
    ToolHost host;  // no policy acts on its duties
    const std::string input(1 << 20, 'x');
    const ShellEnd end = RunToEnd(host, "head -c 10 > /dev/null; exec 0<&-; sleep 0.2", input,
                                  [](const ToolQuestion&) { return std::optional<std::string>(); });
    if (end.startError != 0 || end.exitStatus != 0) _exit(2);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) {
      struct sigaction now {};
      sigaction(signal, nullptr, &now);
      if (now.sa_handler != SIG_DFL) _exit(10 + signal);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "10 + the signal whose handling changed";
}

// The outcome carries the tool's exit status, and the signal that ended it.
TEST_F(EngineTest, TheEndCarriesTheExitStatusAndTheSignal) {
  const auto never = [](const ToolQuestion&) -> std::optional<std::string> { return std::nullopt; };
  struct Case {
    const char* line;
    int exitStatus;
    int signal;
  };
  const Case cases[] = {
      {"true", 0, 0},
      {"exit 3", 3, 0},
      {"sh -c 'exit 121' > /dev/null", 121, 0},
      {"sh -c 'kill -SEGV $$' > /dev/null", 139, SIGSEGV},
  };
  for (const Case& c : cases) {
    const ShellEnd end = RunToEnd(test::Host(), c.line, "", never);
    EXPECT_EQ(end.exitStatus, c.exitStatus) << c.line;
    EXPECT_EQ(end.signal, c.signal) << c.line;
  }
}

// The program told to end while it writes a file part way removes the part.
TEST_F(EngineTest, AFilePartWayWrittenGoesWhenTheProgramIsEnded) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string part = dir_ + "/output.txt.part";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ofstream(part) << "half";
      RemovedIfEnded removed(test::Host().Ending(), part);
      raise(signal);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    std::ifstream left(part);
    EXPECT_FALSE(left.good()) << "the part of the file was left behind";
  }
}

// The program told to end while a new file is written in place of one set
// aside puts the old one back, over whatever the tool wrote, also while the
// tool is still running (which ends first).
TEST_F(EngineTest, AFileSetAsideIsBackWhenTheProgramIsEnded) {
  const std::string target = dir_ + "/smsback.txt", aside = dir_ + "/smsback.txt.quorvel-x1";
  for (const bool toolRunning : {false, true})
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (toolRunning ? ", while the tool runs" : ""));
      std::ofstream(aside) << "old backup";
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        PutBackIfEnded putBack(test::Host().Ending(), aside, target);
        std::ofstream(target) << "half of a new one";
        if (toolRunning) {
          ToolProcess process(test::Host(), {{}, {}});
          if (process.Start("echo started > '" + dir_ + "/started'; sleep 30", "", false) != 0) _exit(2);
          for (int i = 0; i < 500 && access((dir_ + "/started").c_str(), F_OK) != 0; ++i) usleep(10000);
        }
        raise(signal);
        _exit(0);  // not reached
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(Read("smsback.txt"), "old backup");
      EXPECT_NE(access(aside.c_str(), F_OK), 0) << "the old file stayed under the other name";
      std::remove((dir_ + "/started").c_str());
    }
}

}  // namespace
}  // namespace quorvel
