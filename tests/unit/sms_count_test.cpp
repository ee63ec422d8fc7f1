/*
 * Tests the SMS counting helpers: CountSms on text given as UTF-32, wxString or UTF-8 bytes,
 * GsmSeptets for single characters, CharactersSent for how much of a text the tool keeps under
 * given options, and the NotSentNote and ReplacedNote messages built from those counts. Most tests
 * are tables of cases, and each case's description is streamed into any failure so the failing row
 * can be found. The first test also checks that all three input forms give the same counts.
 */
#include "core/sms/sms_count.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// Concatenates piece times times, so zero gives an empty string; this keeps long boundary texts
// readable in the tables.
std::u32string Repeat(const std::u32string& piece, std::size_t times) {
  std::u32string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Builds the wxString one code point at a time, so the wxString overload receives the same
// characters as the UTF-32 one.
wxString Wx(const std::u32string& text) {
  wxString s;
  for (char32_t c : text) s += wxUniChar(static_cast<wxUint32>(c));
  return s;
}

// Maps the enum to a name so a mismatched alphabet prints readable text instead of a bare enum
// value.
const char* Name(SmsAlphabet a) { return a == SmsAlphabet::kGsm ? "GSM" : "Unicode"; }

TEST(CountSms, CharactersAlphabetUnitsAndMessages) {
  struct Case {
    const char* what;
    std::u32string text;
    std::size_t characters;
    SmsAlphabet alphabet;
    std::size_t units, messages;
    // Defaults to false so most rows can omit it; the ticked rows pass true as their last
    // initializer.
    bool unicode = false;  // the page's Unicode box ticked
  };
  const auto gsm = SmsAlphabet::kGsm;
  const auto uni = SmsAlphabet::kUnicode;
  // Limits traced: one GSM message holds 160 septets and each part of a longer one holds 153, so
  // 306 fits 2 parts and 307 needs 3. Unicode allows 70 units, or 67 a part, so 134 fits 2. A euro
  // costs 2 septets: 80 × 2 = 160 fits one, 81 gives 162. With 152 a + € + 152 a, the euro would
  // make part one 154, so it opens part two (€ + 151 a = 153) and one a spills into a third part.
  const Case cases[] = {
      {"empty: the tool still sends one message", U"", 0, gsm, 0, 1},
      {"plain", U"Hello, world!", 13, gsm, 13, 1},
      {"default alphabet beyond ASCII", U"@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ¤¡ÄÖÑÜ§¿äöñüà\n\r", 44, gsm, 44, 1},
      {"euro sign", U"5 €", 3, gsm, 4, 1},
      {"every extension character", U"^{}\\[~]|€\f", 10, gsm, 20, 1},
      {"one Cyrillic letter", U"Hello Ж", 7, uni, 7, 1},
      {"emoji: two UTF-16 units", U"ok 😀", 4, uni, 5, 1},
      {"lower c cedilla is not the alphabet's capital", U"ç", 1, uni, 1, 1},
      {"backquote and tab are outside", U"`\t", 2, uni, 2, 1},
      {"160 GSM", Repeat(U"a", 160), 160, gsm, 160, 1},
      {"161 GSM", Repeat(U"a", 161), 161, gsm, 161, 2},
      {"306 GSM", Repeat(U"a", 306), 306, gsm, 306, 2},
      {"307 GSM", Repeat(U"a", 307), 307, gsm, 307, 3},
      {"80 euro fill one message", Repeat(U"€", 80), 80, gsm, 160, 1},
      {"81 euro", Repeat(U"€", 81), 81, gsm, 162, 2},
      // The tool made these 152 + 153 + 1 and 153 + 152.
      {"an extension character is not split", Repeat(U"a", 152) + U"€" + Repeat(U"a", 152), 305, gsm, 306, 3},
      {"... and fills a part where it fits", Repeat(U"a", 151) + U"€" + Repeat(U"a", 152), 304, gsm, 305, 2},
      {"70 Unicode", Repeat(U"Ж", 70), 70, uni, 70, 1},
      {"71 Unicode", Repeat(U"Ж", 71), 71, uni, 71, 2},
      {"134 Unicode", Repeat(U"Ж", 134), 134, uni, 134, 2},
      {"135 Unicode", Repeat(U"Ж", 135), 135, uni, 135, 3},
      {"35 emoji fill one message", Repeat(U"😀", 35), 35, uni, 70, 1},
      {"an emoji is not split: 66 units a part", Repeat(U"😀", 66), 66, uni, 132, 2},
      {"67 emoji need a third part", Repeat(U"😀", 67), 67, uni, 134, 3},
      // Ticked, the tool sends Unicode whatever the letters: one unit each.
      {"Unicode ticked: 100 letters a", Repeat(U"a", 100), 100, uni, 100, 2, true},
      {"Unicode ticked: 70 fill one message", Repeat(U"a", 70), 70, uni, 70, 1, true},
      {"Unicode ticked: an extension character is one unit", U"€[", 2, uni, 2, 1, true},
      {"Unicode ticked: empty", U"", 0, uni, 0, 1, true},
      {"Unicode ticked: letters that need it anyway", Repeat(U"Ж", 71), 71, uni, 71, 2, true},
  };
  for (const Case& c : cases) {
    // The second argument is the page's Unicode box, which forces the Unicode alphabet and one
    // unit for each UTF-16 unit.
    const SmsCount n = CountSms(c.text, c.unicode);
    EXPECT_EQ(n.characters, c.characters) << c.what;
    EXPECT_EQ(Name(n.alphabet), std::string(Name(c.alphabet))) << c.what;
    EXPECT_EQ(n.units, c.units) << c.what;
    EXPECT_EQ(n.messages, c.messages) << c.what;
    // The three ways in agree.
    const SmsCount fromWx = CountSms(Wx(c.text), c.unicode);
    // Converts through utf8_str so the byte-string overload is checked on the same text.
    const SmsCount fromUtf8 = CountSms(std::string(Wx(c.text).utf8_str()), c.unicode);
    for (const SmsCount& other : {fromWx, fromUtf8}) {
      EXPECT_EQ(other.characters, n.characters) << c.what;
      EXPECT_EQ(other.units, n.units) << c.what;
      EXPECT_EQ(other.messages, n.messages) << c.what;
      EXPECT_EQ(other.outside, n.outside) << c.what;
    }
  }
}

TEST(CountSms, OutsideCharactersAreDistinctInOrderOfFirstAppearance) {
  // Each character outside the GSM alphabet appears once, in order of its first appearance,
  // however often it repeats.
  EXPECT_EQ(CountSms(U"Žluťoučký kůň").outside, U"Žťčýůň");
  EXPECT_EQ(CountSms(U"ЖaЖbЯ😀Ж😀").outside, U"ЖЯ😀");
  // Extension characters belong to the alphabet, so they are not reported as outside.
  EXPECT_TRUE(CountSms(U"[€] {x}").outside.empty());
  // UTF-8 bytes are decoded before lookup, so outside holds decoded characters rather than bytes.
  EXPECT_EQ(CountSms(std::string("Gr\xC3\xBC\xC3\x9F\xC3\xAA")).outside, U"ê");
  // Bytes that are not UTF-8 give nothing to count.
  EXPECT_EQ(CountSms(std::string("abc\xff")).characters, 0u);
}

TEST(GsmSeptets, DefaultExtensionAndOutside) {
  // The return value is the cost in septets: 1 for the default table, 2 for the extension table
  // (escape plus code), and 0 for a character outside the alphabet.
  EXPECT_EQ(GsmSeptets(U'A'), 1);
  EXPECT_EQ(GsmSeptets(U'Ç'), 1);
  EXPECT_EQ(GsmSeptets(U'€'), 2);
  EXPECT_EQ(GsmSeptets(U'\f'), 2);
  EXPECT_EQ(GsmSeptets(U'ç'), 0);
  // The escape septet and NUL are no characters of a text.
  EXPECT_EQ(GsmSeptets(0x1B), 0);
  EXPECT_EQ(GsmSeptets(0), 0);
}

// What gammu 1.42 kept of each text (its dummy phone and displaysms, which
// prints the encoded parts), read from standard input.
TEST(CharactersSent, AsTheRealToolKeptThem) {
  // The fields are the length option, its number as text, and the Unicode flag; the default is no
  // length option and no Unicode.
  const SmsSending none;
  const SmsSending len160{SmsLength::kLen, "160", false};
  const SmsSending len10{SmsLength::kLen, "10", false};
  const SmsSending uni{SmsLength::kNone, "", true};
  const SmsSending uniLen{SmsLength::kLen, "160", true};
  const SmsSending auto160{SmsLength::kAutoLen, "160", false};
  struct Case {
    const char* what;
    std::u32string text;
    SmsSending how;
    std::size_t sent, messages;  // messages as the tool made them; 0 where not checked
  };
  // Without a length option the tool sends one message: 160 septets, or 80 euros, or 70 Unicode
  // units (35 emoji). Input is read up to 5000 bytes, so 4000 euros of 3 bytes each keep 1666,
  // because 1666 × 3 = 4998 leaves only 2 bytes of the next one.
  const Case cases[] = {
      {"200 GSM, no len: one message, cut at 160", Repeat(U"a", 200), none, 160, 1},
      {"200 GSM, -len 160: all in 153 + 47", Repeat(U"a", 200), len160, 200, 2},
      {"-len's number cuts nothing", Repeat(U"a", 200), len10, 200, 2},
      {"-autolen too", Repeat(U"a", 200), auto160, 200, 2},
      {"200 euro, no len: 80 fill 160 septets", Repeat(U"€", 200), none, 80, 1},
      {"200 euro, -len: parts of 76, 76, 48", Repeat(U"€", 200), len160, 200, 3},
      {"159 + euro, no len: the euro is dropped whole", Repeat(U"a", 159) + U"€", none, 159, 1},
      {"200 Cyrillic sent as GSM: one septet each", Repeat(U"Ж", 200), none, 160, 0},
      {"200 Cyrillic, -unicode: 70", Repeat(U"Ж", 200), uni, 70, 1},
      {"200 Cyrillic, -unicode -len: 67, 67, 66", Repeat(U"Ж", 200), uniLen, 200, 3},
      {"200 Cyrillic, -autolen: Unicode by itself", Repeat(U"Ж", 200), auto160, 200, 3},
      {"emoji sent as GSM: two septets", Repeat(U"a", 158) + U"😀b", none, 159, 0},
      {"emoji cut in half at unit 70 arrives broken", Repeat(U"Ж", 69) + U"😀x", uni, 69, 0},
      {"100 emoji, -unicode: 35", Repeat(U"😀", 100), uni, 35, 0},
      {"100 emoji, -unicode -len: 33 a part", Repeat(U"😀", 100), uniLen, 100, 4},
      {"5000 bytes read at most", Repeat(U"a", 10000), len160, 5000, 0},
      {"... of UTF-8: 2500 two-byte letters", Repeat(U"Ж", 4000), uniLen, 2500, 0},
      {"... a letter cut at the 5000th byte is not read", Repeat(U"€", 4000), len160, 1666, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharactersSent(c.text, c.how), c.sent) << c.what;
    if (c.messages) {
      // Counting only the kept prefix checks how many parts the tool made from it; rows with 0
      // skip this.
      EXPECT_EQ(CountSms(c.text.substr(0, c.sent)).messages, c.messages) << c.what;
    }
  }
}

TEST(NotSentNote, SaysHowManyOfHowManyAndWhy) {
  const SmsSending none;
  // The note gives the total and how many are dropped (200 − 160 = 40), with "one" for a single
  // character, and it is empty when everything is sent.
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 200)), none), "200 characters: without len the last 40 are not sent");
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 161)), none), "161 characters: without len the last one is not sent");
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 160)), none), "");
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 200)), {SmsLength::kLen, "160", false}), "");
  // With a length option only the 5000-byte read limit cuts: 5040 − 5000 = 40.
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 5040)), {SmsLength::kLen, "160", false}),
            "5040 characters: with len 160 the last 40 are not sent");
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"a", 5002)), {SmsLength::kAutoLen, "300", false}),
            "5002 characters: with autolen 300 the last 2 are not sent");
  // Unicode without a length option keeps 70, so 5 of 75 are dropped.
  EXPECT_EQ(NotSentNote(Wx(Repeat(U"Ж", 75)), {SmsLength::kNone, "", true}),
            "75 characters: without len the last 5 are not sent");
  EXPECT_EQ(NotSentNote("", none), "");
}

TEST(ReplacedNote, ListsTheLettersOnlyWhenTheToolReplacesThem) {
  const SmsCount czech = CountSms(std::string("Žluťoučký kůň"));
  // Letters are listed, separated by spaces, only when the text goes out as GSM; ticking Unicode
  // or using autolen, which switches to Unicode by itself, gives an empty note.
  EXPECT_EQ(ReplacedNote(czech, {}), wxString::FromUTF8("these letters would be replaced: Ž ť č ý ů ň"));
  EXPECT_EQ(ReplacedNote(CountSms(U"Žťů"), {SmsLength::kLen, "160", false}),
            wxString::FromUTF8("these letters would be replaced: Ž ť ů"));
  EXPECT_EQ(ReplacedNote(czech, {SmsLength::kNone, "", true}), "");
  EXPECT_EQ(ReplacedNote(czech, {SmsLength::kAutoLen, "160", false}), "");
  EXPECT_EQ(ReplacedNote(CountSms(U"[€]"), {}), "");
  // An emoji outside the alphabet is listed like any other letter.
  EXPECT_EQ(ReplacedNote(CountSms(U"a😀"), {}), wxString::FromUTF8("these letters would be replaced: 😀"));
}

}  // namespace
}  // namespace quorvel
