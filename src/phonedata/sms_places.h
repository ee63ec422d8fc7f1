#pragma once
// Where messages lie on the phone. An SMS backup holds no places, so the
// program asks the tool for its listing of every stored part (`gammu
// getallsms`, run with LC_ALL=C.UTF-8) and matches it with the backup: both
// walk the phone in the same order, folder by folder.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "phonedata/format_error.h"
#include "phonedata/sms_backup.h"

namespace quorvel::phonedata {

// One entry of the listing: `Location 10003, folder "Inbox", SIM memory,
// Inbox folder` and the `Remote number` line after it.
struct ListedSms {
  int location = 0;
  std::string folder;  // named as ParseSmsFolders names it: "Inbox (SIM)", "Inbox"
  std::string number;
};

std::vector<ListedSms> ParseSmsListing(std::string_view listing);

struct SmsPlace {
  int folder = 0;
  int location = 0;
  bool operator==(const SmsPlace& other) const { return folder == other.folder && location == other.location; }
};

// The places of the messages at `chosen` (indexes into `messages`, read
// from the backup), each part's place for a message of linked parts, in
// the order they can be deleted one by one: folder by folder, the highest
// place first, so that a phone that closes the gap a deletion leaves does
// not move the places still to go. A phone may list a linked message once
// instead of part by part; that is recognised by the count. `folders` are
// the tool's folder names by number (ParseSmsFolders). Throws FormatError
// when the listing and the backup disagree: the phone changed since.
std::vector<SmsPlace> PlacesOf(const std::vector<Message>& messages, const std::vector<std::size_t>& chosen,
                               const std::vector<ListedSms>& listed, const std::map<int, std::string>& folders);

}  // namespace quorvel::phonedata
