/*
 * Checks that OsFactsFrom keeps the description as given and counts it as Linux when "linux"
 * appears anywhere in it, in any letter case, which brings "/" and a bare line feed; anything
 * else, a split word or an empty text included, brings a backslash and CR LF.
 */
#include "core/engine/os_facts.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(OsFacts, LinuxAnywhereInAnyCaseDecides) {
  struct Case {
    const char* description;
    bool onLinux;
  };
  const Case cases[] = {
      {"Linux 6.18.44-fc-v1607 x86_64", true},
      {"GNU/onLinux", true},
      {"Debian GNU/LiNuX 12", true},
      {"Windows 10 (build 19045)", false},
      {"macOS 14.1", false},
      {"Lin ux", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const OsFacts os = OsFactsFrom(c.description);
    EXPECT_EQ(os.osVer, c.description);
    EXPECT_EQ(os.isLinux, c.onLinux) << c.description;
    EXPECT_EQ(os.slash, c.onLinux ? "/" : "\\") << c.description;
    EXPECT_EQ(os.cr, c.onLinux ? "\n" : "\r\n") << c.description;
  }
}

}  // namespace
}  // namespace quorvel
