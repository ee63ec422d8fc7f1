#pragma once
// Reading files that may not be what their names say: the tool's answers
// (a link or a pipe may have been planted in their place) and files the
// user picked. No widgets here.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace quorvel {

// Opens a file for reading only when it is a regular file: a named pipe
// would hold the window for good, and a device or a folder is no answer.
// Returns the descriptor, or -1 with errno set (EINVAL: not a regular file).
int OpenRegularFile(const char* name);
// The first `limit` bytes of a regular file (the tool's answer, a logo), or
// nothing when it is missing or no regular file.
std::optional<std::string> ReadRegularFile(const char* name, std::size_t limit = 1 << 20);

// How much of a file the user picked the program takes, by its kind. A
// phone's backup (the tool's own, an SMS backup, vCard or iCalendar) is at
// most a few tens of MB: 20,000 messages make 15 MB, 2,000 contacts with
// their texts twice (8-bit and UTF-16 hexadecimal) about 4 MB.
constexpr std::size_t kBackupFileLimit = std::size_t{64} << 20;
// A logo is a few hundred bytes as the phone keeps it; a bitmap of a whole
// screen (1024 x 768, 24 bits) is 2.3 MB, and anything larger is a photo.
constexpr std::size_t kLogoFileLimit = std::size_t{4} << 20;
// A ringtone (RTTL text, a Nokia ringtone, MIDI) is a few kilobytes.
constexpr std::size_t kRingtoneFileLimit = std::size_t{1} << 20;

// Why a file the user picked is not taken, in the user's words, or empty:
// it must be a regular file (a link is followed only to one; a pipe, a
// device, a socket or a folder is refused before it is opened, so nothing
// waits on it) of at most `limit` bytes.
std::string CheckPickedFile(const std::string& path, std::size_t limit);
// Reads such a file into `bytes`, at most `limit` of them: a file that grows
// past the limit while it is read is refused as well. `stop`, when given,
// abandons the read (the answer is then "stopped"). Returns why not, or
// empty.
std::string ReadPickedFile(const std::string& path, std::size_t limit, std::string& bytes,
                           const std::atomic<bool>* stop = nullptr);
}  // namespace quorvel
