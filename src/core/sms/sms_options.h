#pragma once
// The option strings a message goes out with, and the two command lines
// built from them. No widgets here: the SMS page keeps these up to date.
#include <array>

#include <wx/string.h>

namespace quorvel {

// The "Sent" box's options: a stored message is sent or unsent.
constexpr const char* kSentFlag = " -sent ";
constexpr const char* kUnsentFlag = " -unsent ";

struct SmsOptions {
  // Kept by the page's check boxes and radio buttons. "Sent" starts cleared.
  wxString reply = " ", class0 = " ", fax = " ", voice = " ", mail = " ", report = " ", void_ = " ", read = " ",
           sent = kUnsentFlag, duration = " ";
  // Computed when a command is built.
  wxString len = " ", autoLen = " ", cSet = " ", cNumber = " ", unicode = " ", inputUnicode = " ";
};

// Words of the duration buttons, in their order.
extern const std::array<const char*, 6> SMSDurationTypes;

// What a ticked box with an On/Off pair gives: the enable option with On,
// the disable option with Off; a cleared box gives two blanks.
wxString PairOption(bool ticked, bool on, const char* enable, const char* disable);

// `option` + `value` when the choice is made and the value is not blank,
// otherwise one blank.
wxString ValueOption(bool chosen, const wxString& typed, const wxString& quoted, const char* option);

// The tool's words of the two commands, after the debug word. `recipient`
// and `sender` are as they go on the line (quoted where needed).
wxString SendWords(const SmsOptions& o, const wxString& recipient, const wxString& sender);
// `length` (" -len 200") goes before the input redirection when given.
wxString SaveWords(const SmsOptions& o, const wxString& recipient, const wxString& length = {});

}  // namespace quorvel
