#include "core/phone/ussd.h"

#include "core/engine/quote.h"
#include "core/engine/translated.h"
#include "core/phone/listing.h"

namespace quorvel::phone {

namespace {
UssdStatus StatusOf(const std::string& words) {
  if (words == "No action needed") return UssdStatus::kNoActionNeeded;
  if (words == "Action needed") return UssdStatus::kActionNeeded;
  if (words == "Terminated") return UssdStatus::kTerminated;
  if (words == "Another client replied") return UssdStatus::kAnotherClient;
  if (words == "Not supported") return UssdStatus::kNotSupported;
  if (words == "Timeout") return UssdStatus::kTimeout;
  return UssdStatus::kUnknown;
}
}  // namespace

UssdReply ReadUssdAnswer(std::string_view answer) {
  UssdReply reply;
  for (const ListingLine& line : ReadListing(answer)) {
    if (line.label.empty() && line.value == "USSD received") {
      reply.received = true;
    } else if (line.label == "Status") {
      reply.status = StatusOf(line.value);
    } else if (line.label == "Service reply") {
      reply.text = Unquoted(line.value);
    } else if (line.label.empty() && !line.value.empty() && reply.toolWords.empty() && !reply.received) {
      reply.toolWords = line.value;
    }
  }
  if (reply.received && reply.status == UssdStatus::kNoAnswer) reply.status = UssdStatus::kUnknown;
  return reply;
}

std::string UssdStatusWords(UssdStatus status) {
  switch (status) {
    case UssdStatus::kNoAnswer:
      // TRANSLATORS: a USSD code's status when the network gave no reply.
      return Translated("no reply").utf8_string();
    case UssdStatus::kNoActionNeeded:
      // TRANSLATORS: a USSD code's status: the session is over, nothing more to send.
      return Translated("no action needed").utf8_string();
    case UssdStatus::kActionNeeded:
      // TRANSLATORS: a USSD code's status: the user may answer the network's menu.
      return Translated("the network waits for your answer").utf8_string();
    case UssdStatus::kTerminated:
      // TRANSLATORS: a USSD code's status: the network ended the session.
      return Translated("terminated").utf8_string();
    case UssdStatus::kAnotherClient:
      // TRANSLATORS: a USSD code's status: another program on the phone took the reply.
      return Translated("another client replied").utf8_string();
    case UssdStatus::kNotSupported:
      // TRANSLATORS: a USSD code's status.
      return Translated("not supported").utf8_string();
    case UssdStatus::kTimeout:
      // TRANSLATORS: a USSD code's status: the network did not answer in time.
      return Translated("timed out").utf8_string();
    case UssdStatus::kUnknown:
      break;
  }
  // TRANSLATORS: a USSD code's status when the phone gave one the program does not know.
  return Translated("unknown").utf8_string();
}

bool ValidUssdCode(std::string_view code) {
  if (code.empty() || code.size() > 182) return false;
  for (const char c : code)
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+')) return false;
  return true;
}

UssdReply SendUssd(ToolAccess& tool, const std::string& code) {
  const ToolReply run = tool.Run(" --getussd " + QuotePath(wxString::FromUTF8(code)));
  UssdReply reply = ReadUssdAnswer(run.text);
  if (!run.ran && reply.toolWords.empty()) {
    // TRANSLATORS: why a USSD code brought no reply: the tool did not run to its end.
    reply.toolWords = Translated("the tool did not finish").utf8_string();
  }
  return reply;
}

}  // namespace quorvel::phone
