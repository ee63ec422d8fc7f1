#pragma once
// Where messages lie on the phone. An SMS backup holds no places, so the
// program asks the tool for its listing of every stored part (`gammu
// getallsms`, run with LC_ALL=C.UTF-8) and finds each part of the backup in
// it by folder, number, date and text.
//
// The listing is read by its structure: an entry is a `Location 10003,
// folder "Inbox", SIM memory, Inbox folder` line at the start or after an
// empty line, a line naming its kind ("SMS message"), `Name : value` lines,
// an empty line and the text, which ends with an empty line before the next
// entry or the closing count ("4 SMS parts in 4 SMS sequences"). A text is
// printed as it is, so a received message can imitate all of that; where it
// does, the lines that follow its true start are taken as its text as far as
// the text read from the backup reaches.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/phonedata/moment.h"
#include "core/phonedata/sms_backup.h"

namespace quorvel::phonedata {

// One entry the listing's structure allows, before any text is compared.
struct ListedSms {
  int location = 0;
  std::string folder;  // named as ParseSmsFolders names it: "Inbox (SIM)", "Inbox"
  std::string number;
  Moment date;  // the "Sent" (or "Received") line, as UTC
  // Where its text starts in the listing, and where it would end if the
  // next entry were a true one.
  std::size_t textStart = 0, textEnd = 0;
};

std::vector<ListedSms> ParseSmsListing(std::string_view listing);

struct SmsPlace {
  int folder = 0;
  int location = 0;
  bool operator==(const SmsPlace& other) const { return folder == other.folder && location == other.location; }
};

struct Placement {
  // The places of the chosen messages that were found, each part's place for
  // a message of linked parts, in the order they can be deleted one by one:
  // folder by folder, the highest place first, so that a phone that closes
  // the gap a deletion leaves does not move the places still to go.
  std::vector<SmsPlace> places;
  // The chosen messages (indexes into `messages`) some part of which the
  // listing does not hold as read (the phone changed since), or holds at a
  // place another entry claims too: none of their places is in `places`.
  std::vector<std::size_t> unplaced;
};

// Finds the messages at `chosen` (indexes into `messages`, read from the
// backup) in the tool's `listing`; `folders` are the tool's folder names by
// number (ParseSmsFolders).
Placement PlaceMessages(const std::vector<Message>& messages, const std::vector<std::size_t>& chosen,
                        std::string_view listing, const std::map<int, std::string>& folders);

}  // namespace quorvel::phonedata
