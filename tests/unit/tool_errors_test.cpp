/*
 * Tests how the tool's error output is read: ToolErrorText collects chunks and exposes Pending,
 * the text after the last line end, and Latest, the last line worth showing; ParseQuestion decides
 * whether Pending is a prompt ending in a parenthesised list of answers separated by slashes. A
 * prompt can arrive split across chunks, so Pending is parsed again after each Add, and Answered
 * clears it once a reply is given.
 */
#include "core/engine/tool_errors.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ParseQuestion, AQuestionEndsInItsListOfAnswers) {
  struct Row {
    const char* pending;
    const char* text;  // nullptr: not a question
    std::vector<std::string> answers;
  };
  // Surrounding blanks are trimmed, and a trailing "?" after the list is allowed. Rows are
  // rejected for text after the list, a single item, an empty answer, a space inside an answer or
  // an unclosed list.
  const Row rows[] = {
      {"Delete each sms after backup? (yes/no/ALL/ONLY/NONE) ",
       "Delete each sms after backup? (yes/no/ALL/ONLY/NONE)",
       {"yes", "no", "ALL", "ONLY", "NONE"}},
      {"Do you want to set phone date/time? (NOTE: in some phones it's required) (yes/no/ALL/ONLY/NONE) ",
       "Do you want to set phone date/time? (NOTE: in some phones it's required) (yes/no/ALL/ONLY/NONE)",
       {"yes", "no", "ALL", "ONLY", "NONE"}},
      {"Overwrite file (yes/no) ?  ", "Overwrite file (yes/no) ?", {"yes", "no"}},
      {"  Go on? (a/b)", "Go on? (a/b)", {"a", "b"}},
      {"Reading (1/3) done", nullptr, {}},
      {"see (the manual)", nullptr, {}},
      {"Error (5)", nullptr, {}},
      {"odd (a//b) ", nullptr, {}},
      {"odd (a/b c) ", nullptr, {}},
      {"answered (yes/no/ALL/ONLY/NONE) YES (always)", nullptr, {}},
      {"", nullptr, {}},
      {"(yes/no", nullptr, {}},
  };
  for (const Row& row : rows) {
    const auto question = ParseQuestion(row.pending);
    // ASSERT ends the test on a mismatch, so the dereferences below run only when a question was
    // expected and found.
    ASSERT_EQ(question.has_value(), row.text != nullptr) << row.pending;
    if (!question) continue;
    EXPECT_EQ(question->text, row.text);
    EXPECT_EQ(question->answers, row.answers);
  }
}

TEST(ToolErrorText, PendingIsWhatFollowsTheLastLineEnd) {
  ToolErrorText errors;
  errors.Add("Press Ctrl+C to break\n");
  // A carriage return counts as a line end, so only the last progress redraw is pending.
  errors.Add("Reading : *\rReading : **");
  EXPECT_EQ(errors.Pending(), "Reading : **");
  EXPECT_EQ(errors.Latest(), "Reading : **");
  errors.Add("\r   ");
  EXPECT_EQ(errors.Latest(), "Reading : **") << "blanks after a line end show the line before";
  // Half a prompt is not yet a question; it is recognised only once the rest arrives.
  errors.Add("Delete? (ye");
  EXPECT_FALSE(ParseQuestion(errors.Pending()));
  errors.Add("s/no) ");
  EXPECT_TRUE(ParseQuestion(errors.Pending()));
  errors.Answered();
  EXPECT_EQ(errors.Pending(), "");
  errors.Add("Next? (yes/no) ");
  EXPECT_EQ(ParseQuestion(errors.Pending())->text, "Next? (yes/no)");
}

TEST(ToolErrorText, EndlessOutputWithoutLineEndsKeepsOnlyItsEnd) {
  ToolErrorText errors;
  // A megabyte with no line end must stay within the 64 KiB and 512-byte bounds, and a prompt
  // added afterwards must still be found.
  for (int i = 0; i < 1000; ++i) errors.Add(std::string(1000, '*'));
  EXPECT_LE(errors.Pending().size(), 64u * 1024);
  EXPECT_LE(errors.Latest().size(), 512u);
  errors.Add(" Go on? (yes/no) ");
  EXPECT_TRUE(ParseQuestion(errors.Pending()));
  // A cut never starts inside a character.
  ToolErrorText wide;
  // 400 two-byte characters are 800 bytes, more than Latest keeps, so the cut must land on a lead
  // byte, never on a continuation byte (10xxxxxx).
  for (int i = 0; i < 400; ++i) wide.Add("\xC3\xBC");
  EXPECT_NE(static_cast<unsigned char>(wide.Latest()[0]) & 0xC0, 0x80);
}

TEST(AnswerCaption, FirstLetterUpperTheRestLower) {
  EXPECT_EQ(AnswerCaption("yes"), "Yes");
  EXPECT_EQ(AnswerCaption("ALL"), "All");
  EXPECT_EQ(AnswerCaption("NONE"), "None");
}

}  // namespace
}  // namespace quorvel
