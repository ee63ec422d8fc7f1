/*
 * Checks FitForBox: text already short enough comes back unchanged, a word over the word limit
 * gets zero-width spaces as break points, and an overlong line keeps both ends around a note of
 * how much was cut.
 */
#include "core/engine/box_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(FitForBox, ShortTextStaysAsItIs) {
  for (const char* text : {"", "Last GAMMU command line:\n\ngammu nothing --identify > gammu.tmp", "a\n\nb c"})
    EXPECT_EQ(FitForBox(wxString::FromUTF8(text)), wxString::FromUTF8(text));
}

TEST(FitForBox, LongWordsGetBreakPointsAndLongLinesLoseTheirMiddle) {
  const wxString zw(wxUniChar(0x200B));
  // With a word limit of 3, "abcdefgh" splits as abc, def, gh, while "ij", and "abc" at exactly
  // three, get no break.
  EXPECT_EQ(FitForBox("abcdefgh ij", 100, 3), "abc" + zw + "def" + zw + "gh ij");
  EXPECT_EQ(FitForBox("abc", 100, 3), "abc");
  const wxString fitted = FitForBox("x\n" + wxString('a', 40) + wxString('b', 20) + wxString('c', 40), 80, 1000);
  EXPECT_EQ(fitted, "x\n" + wxString('a', 40) +
                        wxString::FromUTF8(" \xE2\x80\xA6 (20 characters left out) \xE2\x80\xA6 ") + wxString('c', 40));
}

}  // namespace
}  // namespace quorvel
