#include "core/sms/sms_options.h"

#include "core/engine/quote.h"

namespace quorvel {

const std::array<const char*, 6> SMSDurationTypes = {"HOUR", "6HOURS", "DAY", "3DAYS", "WEEK", "MAX"};

wxString PairOption(bool ticked, bool on, const char* enable, const char* disable) {
  if (!ticked) return "  ";
  return on ? enable : disable;
}

wxString ValueOption(bool chosen, const wxString& typed, const wxString& quoted, const char* option) {
  return chosen && !IsBlank(typed) ? option + quoted : wxString(" ");
}

wxString SendWords(const SmsOptions& o, const wxString& recipient, const wxString& sender) {
  wxString line = " --sendsms TEXT " + recipient;
  if (!sender.empty()) line += " -sender " + sender;
  return line + o.reply + o.class0 + o.fax + o.voice + o.mail + o.report + o.void_ + o.unicode + o.inputUnicode +
         o.len + o.autoLen + o.cSet + o.cNumber + " -validity " + o.duration + " < sms.txt";
}

// The tool's send command sends whatever it is given; storing a message is
// its own command, where the stored message's number is its -sender. A
// delivery report means nothing for a stored message and the tool refuses
// it there, so the report option keeps only its blank. A stored message has
// one state, the last of -read, -unread, -sent and -unsent given: a ticked
// "Sent" comes last, a cleared one first, so that a chosen Read or Unread
// is what a message not marked sent keeps.
wxString SaveWords(const SmsOptions& o, const wxString& recipient, const wxString& length) {
  wxString line = " --savesms TEXT";
  if (!IsBlank(recipient)) line += " -sender " + recipient;
  const wxString state = o.sent == kSentFlag ? o.read + o.sent : o.sent + o.read;
  return line + o.reply + o.class0 + o.fax + o.voice + o.mail + " " + o.void_ + o.unicode + o.inputUnicode + state +
         length + " < sms.txt";
}

}  // namespace quorvel
