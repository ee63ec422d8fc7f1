#pragma once
// Counting a message the way the tool will send it: characters, the
// alphabet it needs, its length in that alphabet's units and the number of
// messages; and what the tool drops or replaces on the way. No widgets here.
#include <cstddef>
#include <string>

#include <wx/string.h>

namespace quorvel {

enum class SmsAlphabet { kGsm, kUnicode };

struct SmsCount {
  std::size_t characters = 0;  // code points, as the user counts them
  SmsAlphabet alphabet = SmsAlphabet::kGsm;
  std::size_t units = 0;     // septets for GSM (an extension character takes two), UTF-16 units for Unicode
  std::size_t messages = 1;  // the tool sends an empty text as one empty message
  std::u32string outside;    // distinct characters outside the GSM alphabet, in order of first appearance
};

// One message holds 160 septets or 70 UTF-16 units; a linked message's part
// loses room to its header and holds 153 or 67. Parts are filled as the tool
// fills them: an extension character's two septets and an emoji's two units
// are never split between parts, so a part can end one unit short.
constexpr std::size_t kGsmSingle = 160, kGsmPart = 153, kUnicodeSingle = 70, kUnicodePart = 67;

// With `unicode` (the tool's -unicode) the text goes in Unicode whatever
// letters it holds; without, in GSM unless a letter needs Unicode.
SmsCount CountSms(const std::u32string& text, bool unicode = false);
SmsCount CountSms(const wxString& text, bool unicode = false);
// Text that is not valid UTF-8 counts as empty, as wx converts it.
SmsCount CountSms(const std::string& utf8, bool unicode = false);

// Septets a character takes in the GSM alphabet: 1 in the default alphabet,
// 2 in its extension table (escape and character), 0 outside both.
int GsmSeptets(char32_t c);

// How the text goes to the tool: the length option on the line and -unicode.
enum class SmsLength { kNone, kLen, kAutoLen };
struct SmsSending {
  SmsLength length = SmsLength::kNone;
  wxString lengthValue;  // as it goes on the line, for the note only
  bool unicode = false;
  // Save to phone: the message is stored on the phone, never sent, and
  // the notes say so.
  bool storing = false;
};

// The tool reads at most this many bytes of the message from standard input.
constexpr std::size_t kToolInputBytes = 5000;

// Characters of `text` that arrive whole. With -len or -autolen the tool
// sends all it read, in linked parts, whatever the number given (it cuts
// nothing at it); without either it keeps one message's worth in the
// alphabet it uses (160 septets, or 70 units with -unicode) and drops the
// rest silently. An emoji cut in half at the 70th unit arrives broken and
// counts as not sent. Without -unicode and -autolen the tool sends GSM and
// puts one septet for each UTF-16 unit of a character outside the alphabet.
std::size_t CharactersSent(const std::u32string& text, const SmsSending& how);

// "200 characters: without len the last 40 are not sent" (or "with len 160",
// "with autolen 160"; "... are not stored" when storing); empty when
// everything goes.
wxString NotSentNote(const wxString& text, const SmsSending& how);

// "these letters would be replaced: Ž ť ů" when the text needs Unicode and
// goes without -unicode or -autolen; empty otherwise.
wxString ReplacedNote(const SmsCount& count, const SmsSending& how);

}  // namespace quorvel
