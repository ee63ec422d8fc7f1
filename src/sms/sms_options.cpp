/*
 * Builds gammu command lines that send or save a text message. Head writes the shared start: debug
 * level, recipient, an optional sender, then the SmsOptions strings in a fixed order. SendLine
 * adds the length, character set and validity parts; SaveLine adds the read and sent parts. Both
 * take the text from sms.txt on standard input.
 */
#include "sms/sms_options.h"

namespace quorvel {

const std::array<const char*, 6> SMSDurationTypes = {"HOUR", "6HOURS", "DAY", "3DAYS", "WEEK", "MAX"};

wxString PairOption(bool ticked, bool on, const char* enable, const char* disable) {
  // An unticked box adds two spaces and no flag; a ticked one gets `enable` or `disable` by `on`.
  if (!ticked) return "  ";
  return on ? enable : disable;
}

wxString ValueOption(bool chosen, const wxString& typed, const wxString& quoted, const char* option) {
  // The option goes before `quoted` only when chosen and something was typed; otherwise one space.
  return chosen && !typed.empty() ? option + quoted : wxString(" ");
}

namespace {
// Everything both lines share, up to the input-Unicode string.
wxString Head(const SmsOptions& o, const wxString& debugLevel, const wxString& recipient,
              const wxString& sender) {
  wxString line = "gammu " + debugLevel + " --sendsms TEXT " + recipient;
  if (!sender.empty()) line += " -sender " + sender;
  return line + o.reply + o.class0 + o.fax + o.voice + o.mail + o.report + o.void_ + o.unicode +
         o.inputUnicode;
}
}  // namespace

wxString SendLine(const SmsOptions& o, const wxString& debugLevel, const wxString& recipient,
                  const wxString& sender) {
  return Head(o, debugLevel, recipient, sender) + o.len + o.autoLen + o.cSet + o.cNumber + " -validity " +
         o.duration + " < sms.txt";
}

wxString SaveLine(const SmsOptions& o, const wxString& debugLevel, const wxString& recipient,
                  const wxString& sender) {
  return Head(o, debugLevel, recipient, sender) + o.read + o.sent + " < sms.txt";
}

}  // namespace quorvel
