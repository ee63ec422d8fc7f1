#pragma once
// The files the Backup page writes and reads back, without widgets: the
// name a new backup is offered under, and what a backup holds in words.
#include <cstddef>
#include <functional>
#include <string>

#include <wx/string.h>

namespace quorvel {

// The name a new backup is offered under: `usual` ("smsback.txt") while no
// file has it; otherwise that name with `date` ("smsback-2026-12-14.txt"),
// and then numbered ("smsback-2026-12-14-2.txt") until `taken` says no.
wxString ProposedBackupName(const wxString& usual, const wxString& date,
                            const std::function<bool(const wxString&)>& taken);

// What a backup file holds, read from the file the tool wrote.
struct BackupContents {
  bool readable = false;  // the file is a backup of its kind
  bool empty = false;     // it holds nothing of what is counted
  wxString words;         // "7 messages", "2 contacts, 1 calendar entry, no to-do entries"; or why it cannot be read
};

// An SMS backup: its messages, linked parts counted as one message.
BackupContents SmsBackupContents(const std::string& path);
// A backup of phone data: its contacts (phone and SIM), calendar entries
// and to-do entries.
BackupContents PhoneBackupContents(const std::string& path);

// A chosen backup file as it goes on the tool's line: its bare name when it
// lies in `workingFolder` (where the tool runs), else its whole path; one
// shell word either way.
wxString BackupFileWord(const wxString& path, const wxString& workingFolder);

// Moves the file at `path` out of the way of a new one: to a new name of the
// program's own in the same folder ("smsback.txt.quorvel-a1B2c3"), made for
// it alone, so that it can never take the place of another file. Returns
// that name, or nothing (errno says why) with the file where it was.
std::string SetAside(const std::string& path);

// `none` for no things, else `counted` ("%zu messages", in the form the
// count asks for) with the count put in: "no messages", "1 message".
wxString Counted(std::size_t count, const wxString& none, const wxString& counted);

}  // namespace quorvel
