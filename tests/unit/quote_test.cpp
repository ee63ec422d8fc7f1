/*
 * Checks the shell quoting helpers by running what they return through /bin/sh, then comparing the
 * arguments argprint received with what was meant. QuoteTyped keeps blanks as separators but makes
 * every other character literal. QuotePath and QuoteOneValue each give exactly one argument. Each
 * shell case also checks that no command hidden in the input ran, by making sure the case's folder
 * stays empty. The last test checks WithExtension with plain string cases.
 */
#include "core/engine/quote.h"

#include <gtest/gtest.h>

#include "common/shell_run.h"
#include "common/temp_dir.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Runs `line` through /bin/sh -c in a fresh folder and returns the
// arguments argprint received.
class ThroughShell : public quorvel::test::TempDirTest {
 protected:
  std::vector<std::string> Run(const wxString& args) {
    // ARGPRINT sits between string literals with nothing joining them, so it must expand to a
    // literal that the compiler joins with its neighbours. The folder is single-quoted, so blanks
    // in it do not split the cd.
    const std::string line = "cd '" + dir_ + "' && " ARGPRINT " " + std::string(args.utf8_str());
    std::vector<std::string> got;
    // argprint prints one argument per line. As the cases show, it prints a backslash, a tab or a
    // newline inside an argument as an escape, so a newline in the output always ends an argument.
    const std::string all = quorvel::test::RunShell(line).out;
    std::string arg;
    for (char c : all) {
      if (c == '\n') {
        got.push_back(arg);
        arg.clear();
      } else {
        arg += c;
      }
    }
    // Text after the last newline is never pushed, so only lines argprint ended are returned.
    return got;
  }

  // Nothing but argprint may have run: no file appears in the folder.
  bool FolderEmpty() { return std::system(("test -z \"$(ls -A '" + dir_ + "')\"").c_str()) == 0; }
};

TEST_F(ThroughShell, TypedWordsArriveLiterallyAndBlanksStillSeparate) {
  struct Case {
    const char* typed;
    std::vector<std::string> args;
  };
  // Blanks still split, so "+1 (555) 0100" gives three arguments. Runs of blanks and leading
  // blanks give no empty argument, and "" gives none at all. Every shell character arrives as
  // typed.
  const Case cases[] = {
      {"AT&T", {"AT&T"}},
      {"Rock'n'Roll", {"Rock'n'Roll"}},
      {"+1 (555) 0100", {"+1", "(555)", "0100"}},
      {"SM 1  10", {"SM", "1", "10"}},
      {" lead", {"lead"}},
      {"", {}},
      {"x; touch pwned", {"x;", "touch", "pwned"}},
      {"$(touch pwned) `touch pwned`", {"$(touch", "pwned)", "`touch", "pwned`"}},
      {"a|touch pwned", {"a|touch", "pwned"}},
      {">pwned <nothing", {">pwned", "<nothing"}},
      {"$HOME ${PATH} $1", {"$HOME", "${PATH}", "$1"}},
      {"* ? [ab] {a,b} ~ #c !x", {"*", "?", "[ab]", "{a,b}", "~", "#c", "!x"}},
      {"back\\slash \"dq\"", {"back\\\\slash", "\"dq\""}},  // printed escaped
      {"tab\there", {"tab\\there"}},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       {"Gr\xC3\xBC\xC3\x9F"
        "e"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(QuoteTyped(wxString::FromUTF8(c.typed))), c.args) << "typed: " << c.typed;
  }
  EXPECT_TRUE(FolderEmpty());
}

TEST_F(ThroughShell, PathsArriveAsOneWord) {
  const char* paths[] = {
      "/home/u/my logo.nlm",
      "/tmp/it's.bmp",
      "/tmp/$HOME/`x`/$(touch pwned)",
      "/tmp/semi;colon&amp|pipe",
      "/tmp/new\nline.txt",
      "/tmp/\xC3\xBC.rtt",
      "*",
      "'",
      "''",
  };
  for (const char* path : paths) {
    std::string expected = path;
    std::size_t at;
    while ((at = expected.find('\n')) != std::string::npos) expected.replace(at, 1, "\\n");
    EXPECT_EQ(Run(QuotePath(wxString::FromUTF8(path))), std::vector<std::string>{expected}) << "path: " << path;
  }
  EXPECT_TRUE(FolderEmpty());
}

// A network code such as "000 00" is one argument of the tool.
TEST_F(ThroughShell, OneValueArrivesAsOneArgumentBlanksIncluded) {
  for (const char* value : {"000 00", "310  410 ", " 1", "AT&T $(touch pwned)", "it's"})
    EXPECT_EQ(Run(QuoteOneValue(wxString::FromUTF8(value))), std::vector<std::string>{value}) << value;
  // A value of blanks alone quotes to nothing, so the tool gets no argument rather than an empty
  // one.
  for (const char* blank : {"", " ", "   "}) EXPECT_EQ(QuoteOneValue(blank), "") << "'" << blank << "'";
  EXPECT_TRUE(FolderEmpty());
}

TEST(QuoteTyped, OrdinaryInputStaysExactlyAsTyped) {
  const char* plain[] = {"1",  "00",    "+390123456789",    "SM 1 10", "a  b ",      "ME",
                         "-5", "12:30", "user@example.org", "50%",     "a=b,c/d_e.f"};
  // Input with no shell character comes back bare, with no quotes added.
  for (const char* value : plain) EXPECT_EQ(QuoteTyped(value), value);
  EXPECT_EQ(QuoteTyped("AT&T"), "'AT&T'");
  // Each quote closes the quoting, adds an escaped quote and reopens it: Rock'n'Roll becomes
  // 'Rock'\''n'\''Roll'.
  EXPECT_EQ(QuoteTyped("Rock'n'Roll"), "'Rock'\\''n'\\''Roll'");
}

TEST(QuotePath, EmptyStaysEmpty) {
  // An empty path adds no argument, not an empty one ''.
  EXPECT_EQ(QuotePath(""), "");
  EXPECT_EQ(QuotePath("/a b"), "'/a b'");
}

}  // namespace
}  // namespace quorvel

#include "core/engine/file_names.h"

namespace quorvel {
namespace {

TEST(WithExtension, AppendsUnlessTheLastFourCharactersAreIt) {
  struct Case {
    const char* path;
    const char* extension;
    const char* result;
  };
  const Case cases[] = {
      {"/home/u/tune", ".rtt", "/home/u/tune.rtt"},
      {"/home/u/tune.rtt", ".rtt", "/home/u/tune.rtt"},
      {"/home/u/tune.RTT", ".rtt", "/home/u/tune.RTT.rtt"},
      {"/home/u/tune.rtt", ".bin", "/home/u/tune.rtt.bin"},
      {"/home/u/logo.txt", ".txt", "/home/u/logo.txt"},
      {"/home/u/logoTXT", ".txt", "/home/u/logoTXT.txt"},
      {".rtt", ".rtt", ".rtt"},
      {"rtt", ".rtt", "rtt.rtt"},
      {"", ".nlm", ".nlm"},
  };
  // The comparison is exact and case-sensitive: tune.RTT still gets .rtt appended. A path shorter
  // than the extension, such as "rtt" or "", always gets it appended.
  for (const Case& c : cases) EXPECT_EQ(WithExtension(c.path, c.extension), c.result) << c.path;
}

}  // namespace
}  // namespace quorvel
