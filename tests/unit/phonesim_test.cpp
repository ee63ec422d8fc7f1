// The stand-in tool, driven through the shell as the program drives it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class PhoneSim : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/phonesimXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  struct Result {
    std::string out;
    int code;
  };

  // Runs `gammu ARGS` with its state and log in the test's folder.
  Result Gammu(const std::string& args, const std::string& env = "") {
    const std::string line = "cd '" + dir_ + "' && PHONESIM_STATE='" + dir_ + "/state' PHONESIM_LOG='" +
                             dir_ + "/log' " + env + " " PHONESIM_DIR "/gammu " + args +
                             " 2>/dev/null </dev/null";
    Result r{"", -1};
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  std::string Log() {
    std::ifstream in(dir_ + "/log", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::string dir_;
};

TEST_F(PhoneSim, AnswersTheCommandLinesThePagesSend) {
  struct Case {
    const char* args;
    const char* contains;
  };
  const Case cases[] = {
      {"--version", "Quorvel phone simulator"},
      {"nothing --identify", "Manufacturer         : Nokia\n"},
      {"nothing --getdisplaystatus ", "Unread SMS"},
      {"nothing --getprofile 1 1", "1. \"General\" (active)\n"},
      {"nothing --getprofile 2 3", "3. \"Meeting\""},
      {"nothing --getsecuritystatus ", "Waiting for PIN.\n"},
      {"nothing --getfmstation 1 2", "Station 2: \"Radio Due\", 91.70 MHz\n"},
      {"nothing --getdatetime ", "Phone time is "},
      {"nothing --getalarm ", "Alarm time           : 07:30\n"},
      {"nothing --nokianetmonitor 1", "Netmonitor test 1:"},
      {"nothing --nokiagetoperator ", "Operator code        : 222 01\n"},
      {"nothing --nokianetmonitor36 ", "counters cleared"},
      {"nothing --nokiasetvibralevel 20", "Vibra level set to 20."},
      {"nothing --nokiagetvoicerecord 1", "Voice record 1"},
      {"nothing --nokiagetfilesystem ", "Gallery"},
      {"nothing --nokiatests ", "Display test"},
      {"nothing --nokiasetphonemenus ", "Extra menus enabled."},
      {"nothing --resetphonesettings PHONE", "Phone settings reset (PHONE)."},
      {"nothing --reset SOFT", "Phone reset (SOFT)."},
  };
  for (const Case& c : cases) {
    const Result r = Gammu(c.args);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.contains), std::string::npos) << c.args << " printed:\n" << r.out;
  }
}

TEST_F(PhoneSim, ChangesPersistAndResetsBringTheSeedBack) {
  EXPECT_EQ(Gammu("nothing --setalarm 06 45").out, "");
  EXPECT_NE(Gammu("nothing --getalarm ").out.find("06:45"), std::string::npos);

  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN 0000").code, 1);
  EXPECT_EQ(Gammu("nothing --entersecuritycode PIN 1234").out, "Code accepted.\n");
  EXPECT_EQ(Gammu("nothing --getsecuritystatus").out, "Nothing to enter.\n");

  Gammu("nothing --nokiasetoperator 310 410");
  EXPECT_NE(Gammu("nothing --nokiagetoperator").out.find("310 410"), std::string::npos);
  Gammu("nothing --resetphonesettings FACTORY");
  EXPECT_NE(Gammu("nothing --getalarm").out.find("07:30"), std::string::npos);
  EXPECT_NE(Gammu("nothing --nokiagetoperator").out.find("222 01"), std::string::npos);

  // The seeded clock runs an hour behind; once set, it follows the PC.
  Gammu("nothing --setdatetime");
  const std::time_t now = std::time(nullptr);
  char minute[32];
  std::strftime(minute, sizeof minute, "%d %b %Y %H:%M", std::localtime(&now));
  EXPECT_NE(Gammu("nothing --getdatetime").out.find(minute), std::string::npos);
}

TEST_F(PhoneSim, BadArgumentsGetOneErrorLine) {
  const char* bad[] = {
      "nothing --nosuchoption",
      "nothing",
      "nothing --getprofile",
      "nothing --getprofile x 2",
      "nothing --getprofile 1 99",
      "nothing --getfmstation 3 1",
      "nothing --setalarm 24 00",
      "nothing --setalarm 7",
      "nothing --entersecuritycode PIN3 1",
      "nothing --entersecuritycode PIN",
      "nothing --resetphonesettings NONE",
      "nothing --reset WARM",
      "nothing --nokianetmonitor",
      "nothing --nokiasetvibralevel loud",
  };
  for (const char* args : bad) {
    const Result r = Gammu(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_EQ(r.out.rfind("Error: ", 0), 0u) << args << " printed:\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args;
  }
}

TEST_F(PhoneSim, DebugWordsChatterOnlyOnStandardError) {
  const std::string plain = Gammu("nothing --identify").out;
  for (const char* word : {"text", "textall", "errors", "binary"})
    EXPECT_EQ(Gammu(std::string(word) + " --identify").out, plain) << word;
}

TEST_F(PhoneSim, FailuresOnDemand) {
  EXPECT_EQ(Gammu("--version", "PHONESIM_SILENT=1").out, "");
  EXPECT_EQ(Gammu("--version", "PHONESIM_BYTES=1001").out.size(), 1001u);
  std::ofstream(dir_ + "/answer") << "line one\nline two\n";
  EXPECT_EQ(Gammu("nothing --identify", "PHONESIM_FROM_FILE=answer").out, "line one\nline two\n");
  const Result error = Gammu("nothing --identify", "PHONESIM_ERROR='No phone found.'");
  EXPECT_EQ(error.out, "No phone found.\n");
  EXPECT_EQ(error.code, 1);
  // Only the named option is affected.
  EXPECT_NE(Gammu("nothing --identify", "PHONESIM_ONLY=--version PHONESIM_SILENT=1").out, "");
}

TEST_F(PhoneSim, LogRecordsTheShellLineAndArguments) {
  Gammu("text --identify 'two words' > gammu.tmp");
  const std::string log = Log();
  EXPECT_NE(log.find("call\narg\t" PHONESIM_DIR "/gammu\narg\ttext\narg\t--identify\narg\ttwo words\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("cwd\t" + dir_ + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" --identify 'two words' > gammu.tmp 2>/dev/null </dev/null\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("stdin\t\nend\n"), std::string::npos) << log;
}

}  // namespace
