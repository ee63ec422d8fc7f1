/*
 * Checks, writes and keeps the phone settings (device, connection, model) in the tool's
 * configuration. SettingsProblem validates the settings, and TestConfigText and PrivateConfigFile
 * make a throwaway file for a Test. ConfigCandidates and UserConfigPath find the file the tool
 * reads, while ReadPhoneSettings and UpdateConfigText read and edit its first [gammu] section and
 * leave other lines alone. PlanKeep works out, without writing, what KeepSettings would do, for
 * DescribePlan to show. KeepSettings then repeats the checks under a lock file, keeps a backup and
 * replaces the file by rename.
 */
#include "core/connect/tool_config.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/connect/detect.h"
#include "core/connect/ini_line.h"
#include "core/engine/engine.h"
#include "core/engine/translated.h"

namespace quorvel::connect {

namespace fs = std::filesystem;

namespace {

// The order matches PhoneSettings' fields: ReadPhoneSettings fills values[k] by this index and
// builds its result from values[0..2].
const char* const kKeys[] = {"device", "connection", "model"};

// Any key other than "device" and "connection" yields the model.
std::string ValueOf(const PhoneSettings& settings, const std::string& key) {
  if (key == "device") return settings.device;
  if (key == "connection") return settings.connection;
  return settings.model;
}

// Bytes below 0x20 (tab, CR and LF included) and DEL count as control. Bytes from 0x80 up pass, so
// UTF-8 text is allowed.
bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// The tool also takes AT at any speed and the cable variants ("fbus-nodtr").
bool KnownConnection(const std::string& name) {
  // At most one suffix is removed, and only when something comes before it: "fbus-nodtr" becomes
  // "fbus", while "-nodtr" stays whole. The base must then be a listed type or "at" followed only
  // by digits, so "at9600" is known and "atx" is not.
  std::string base = name;
  for (const char* variant : {"-nodtr", "-nopower"}) {
    const std::string suffix = variant;
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
      base.erase(base.size() - suffix.size());
      break;
    }
  }
  if (FindConnectionType(base)) return true;
  return base.size() > 2 && base.compare(0, 2, "at") == 0 &&
         base.find_first_not_of("0123456789", 2) == std::string::npos;
}

// A CR counts as a line end too, so a last line ending in a bare CR gets no end added.
bool EndsLine(const std::string& line) { return !line.empty() && (line.back() == '\n' || line.back() == '\r'); }

// The line end a line has ("" for none).
std::string LineEnd(const std::string& line) { return line.substr(WithoutLineEnd(line).size()); }

// The header is matched without regard to case but with its blanks as written, so "[GAMMU]" counts
// and "[ gammu ]" does not.
bool IsGammuSection(const IniLine& read) {
  return read.kind == IniLine::Kind::kSection && AsciiLower(read.section) == "gammu";
}

// `what` holds "%s" for the path.
std::string SystemError(const char* what, const std::string& path, int error) {
  // The error number is passed in, read by the caller right after the failing call.
  return TranslatedBytes(what, {path}) + ": " + std::strerror(error) + ".";
}

// Writes `bytes` to a new file beside `path` with `mode` (with `forceMode`,
// whatever the umask says), flushed to the disk; `temporary` is its name.
// Told to end part way, the program takes the new file with it (`guard`).
bool WriteNewFile(EndingDuties& ending, const std::string& path, const std::string& bytes, mode_t mode, bool forceMode,
                  std::string& temporary, std::optional<RemovedIfEnded>& guard, std::string& error) {
  // Names are PATH.new-PID-N, with N from 0 to 99. O_EXCL makes open fail on a name that exists,
  // so EEXIST moves on to the next N and any other failure stops at once. RemoveStrayNewFiles
  // finds leftovers by this pattern.
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = SystemError(wxTRANSLATE("Could not create a new file beside %s"), path, errno);
    return false;
  }
  // The guard is set before any byte is written, so an ending from here on removes the
  // half-written file.
  guard.emplace(ending, temporary);
  // open() applies the umask to mode, so forceMode needs fchmod: under umask 022 a mode of 0664
  // would come out 0644.
  bool written = !forceMode || fchmod(fd, mode) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A write interrupted by a signal is retried, and a zero-byte write counts as failure, so the
    // loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before ReplaceFile renames the file over the real name.
  written = written && fsync(fd) == 0;
  // errno is saved before close(), so the message names the failure of write or fsync.
  const int writeError = errno;
  written = close(fd) == 0 && written;
  if (!written) {
    error = SystemError(wxTRANSLATE("Could not write %s"), path, writeError);
    unlink(temporary.c_str());
  }
  return written;
}

// WriteNewFile, then renamed over `path`.
bool ReplaceFile(EndingDuties& ending, const std::string& path, const std::string& bytes, mode_t mode, bool forceMode,
                 std::string& error) {
  std::string temporary;
  std::optional<RemovedIfEnded> guard;
  if (!WriteNewFile(ending, path, bytes, mode, forceMode, temporary, guard, error)) return false;
  // rename replaces path in one step, so a reader sees either the old text or the new one.
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError(wxTRANSLATE("Could not write %s"), path, errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns only the first problem, checked in this order: empty device, empty connection, a control
// byte in any value, then an unknown connection. So connection "at\n" gets the line-break message.
// An empty model passes and is simply not written.
std::string SettingsProblem(const PhoneSettings& settings) {
  if (settings.device.empty()) return TranslatedBytes("Choose a device, or type one.");
  if (settings.connection.empty()) return TranslatedBytes("Choose a connection type.");
  for (const char* key : kKeys)
    if (HasControl(ValueOf(settings, key)))
      // TRANSLATORS: %s is the setting's name in the tool's configuration: device, connection or model.
      return TranslatedBytes("The %s must be one line of text, without line breaks or control characters.", {key});
  if (!KnownConnection(settings.connection))
    return TranslatedBytes("The tool knows no connection type \"%s\".", {settings.connection});
  return {};
}

// Empty values are left out, so settings without a model give "[gammu]\ndevice = ...\nconnection =
// ...\n".
std::string TestConfigText(const PhoneSettings& settings) {
  std::string text = "[gammu]\n";
  for (const char* key : kKeys)
    if (!ValueOf(settings, key).empty()) text += std::string(key) + " = " + ValueOf(settings, key) + "\n";
  return text;
}

// On any failure error_ is set and path_ stays empty, so the destructor removes nothing; a caller
// tells success by an empty error.
PrivateConfigFile::PrivateConfigFile(const PhoneSettings& settings, const std::string& folder) {
  error_ = SettingsProblem(settings);
  if (!error_.empty()) return;
  std::string name = folder + "/quorvel-phone-XXXXXX";
  // mkstemp rewrites the XXXXXX inside the string itself, so name then holds the real file name.
  const int fd = mkstemp(name.data());  // readable and writable by the user alone
  if (fd < 0) {
    error_ = SystemError(wxTRANSLATE("Could not create a configuration file in %s"), folder, errno);
    return;
  }
  const std::string text = TestConfigText(settings);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int writeError = errno;
  if (close(fd) != 0 || !written) {
    // When close fails after a complete write, the close error is reported; otherwise it is the
    // error saved from write.
    error_ = SystemError(wxTRANSLATE("Could not write %s"), name, written ? errno : writeError);
    unlink(name.c_str());
    return;
  }
  path_ = name;
}

// Only a file this object made is removed; a moved-from object has an empty path.
PrivateConfigFile::~PrivateConfigFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

// std::exchange empties the source's path, so only one of the two objects removes the file.
PrivateConfigFile::PrivateConfigFile(PrivateConfigFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), error_(std::move(other.error_)) {}

PrivateConfigFile& PrivateConfigFile::operator=(PrivateConfigFile&& other) noexcept {
  if (this != &other) {
    // The file this object held is removed before it takes the other's.
    if (!path_.empty()) unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
    error_ = std::move(other.error_);
  }
  return *this;
}

// Environment values are kept as given, even empty ones. accountHome comes from the password
// database for the real user id and stays empty when the lookup fails.
ToolHomes CurrentToolHomes() {
  ToolHomes homes;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) homes.xdgConfigHome = xdg;
  if (const char* home = std::getenv("HOME")) homes.home = home;
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(1 << 14);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    homes.accountHome = found->pw_dir;
  return homes;
}

// Paths are listed in the order they are tried, and duplicates are dropped. For example, with
// XDG_CONFIG_HOME unset and HOME and the account both /home/a, the result is
// "/home/a/.config/gammu/config" then "/home/a/.gammurc".
std::vector<std::string> ConfigCandidates(const ToolHomes& homes) {
  std::vector<std::string> candidates;
  const auto add = [&candidates](const std::string& path) {
    for (const std::string& known : candidates)
      if (known == path) return;
    candidates.push_back(path);
  };
  // An XDG_CONFIG_HOME that is set, even to an empty value, replaces the ~/.config path instead of
  // adding to it.
  if (homes.xdgConfigHome)
    add(*homes.xdgConfigHome + "/gammu/config");
  else if (homes.home)
    add(*homes.home + "/.config/gammu/config");
  if (homes.home) add(*homes.home + "/.gammurc");
  if (!homes.accountHome.empty()) add(homes.accountHome + "/.gammurc");
  return candidates;
}

std::string UserHome(const ToolHomes& homes) {
  // An empty HOME counts as unset here.
  return homes.home && !homes.home->empty() ? *homes.home : homes.accountHome;
}

// The first candidate this process may read wins. When none is readable, a new file goes to
// .gammurc in UserHome, not to the XDG path.
std::string UserConfigPath(const ToolHomes& homes) {
  for (const std::string& candidate : ConfigCandidates(homes))
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  return UserHome(homes) + "/.gammurc";
}

// The given home stands for both HOME and the account's home, so the password database is not
// consulted.
std::string UserConfigPath(const std::optional<std::string>& xdgConfigHome, const std::string& home) {
  return UserConfigPath(ToolHomes{xdgConfigHome, home, home});
}

// A key is read from every [gammu] section, but once one section has set it, later sections
// cannot; within one section the last line wins. Example: "[gammu]\nmodel = a\nmodel =
// b\n[gammu]\nmodel = c\ndevice = d" gives model "b" and device "d". Lines before any header are
// ignored.
PhoneSettings ReadPhoneSettings(const std::string& text) {
  std::string values[3];
  bool taken[3] = {false, false, false};  // by an earlier [gammu] section
  bool here[3] = {false, false, false};   // in the [gammu] section read now
  bool inGammu = false;
  for (const std::string& line : SplitIniText(text).lines) {
    const IniLine read = ReadIniLine(WithoutLineEnd(line));
    if (read.kind == IniLine::Kind::kSection) {
      // here is folded into taken at every header, [gammu] or not, so the values a section set are
      // locked once the next section starts.
      for (int k = 0; k < 3; ++k) {
        taken[k] = taken[k] || here[k];
        here[k] = false;
      }
      inGammu = IsGammuSection(read);
    }
    if (!inGammu || read.kind != IniLine::Kind::kEntry) continue;
    for (int k = 0; k < 3; ++k)
      if (read.key == kKeys[k] && !taken[k]) {
        values[k] = read.value;
        here[k] = true;
      }
  }
  return {values[0], values[1], values[2]};
}

// Edits only the first [gammu] section and returns every other line as it was, with the byte order
// mark put back in front. New lines take the first line end found in the file, or "\n" when there
// is none, so a CR LF file gets CR LF lines.
ConfigUpdate UpdateConfigText(const std::string& existing, const PhoneSettings& settings) {
  const IniText split = SplitIniText(existing);
  std::vector<std::string> lines = split.lines;
  std::string eol = "\n";
  for (const std::string& line : lines)
    if (!LineEnd(line).empty()) {
      eol = LineEnd(line);
      break;
    }
  const auto keyLine = [&](const std::string& key) { return key + " = " + ValueOf(settings, key) + eol; };

  // header stops at the first [gammu]; firstSection keeps the first header of any kind, where a
  // new block would go.
  std::size_t header = lines.size(), firstSection = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IniLine read = ReadIniLine(WithoutLineEnd(lines[i]));
    if (read.kind != IniLine::Kind::kSection) continue;
    if (firstSection == lines.size()) firstSection = i;
    if (IsGammuSection(read)) {
      header = i;
      break;
    }
  }

  // With no [gammu] section, a new one goes before the first section, followed by a blank line:
  // "[other]\nx = 1\n" becomes "[gammu]\ndevice = ...\n\n[other]\nx = 1\n". Without any section,
  // it goes at the end after a blank line.
  if (header == lines.size()) {
    std::vector<std::string> block{"[gammu]" + eol};
    for (const char* key : kKeys)
      if (!ValueOf(settings, key).empty()) block.push_back(keyLine(key));
    if (firstSection < lines.size()) {
      block.push_back(eol);
    } else if (!lines.empty()) {
      // An unended last line gets its end first, so the new header starts a line of its own.
      if (!EndsLine(lines.back())) lines.back() += eol;
      if (ReadIniLine(WithoutLineEnd(lines.back())).kind != IniLine::Kind::kBlank) lines.push_back(eol);
      firstSection = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(firstSection), block.begin(), block.end());
  } else {
    bool seen[3] = {false, false, false};
    std::size_t lastEntry = header;
    // kept starts with every line up to and including the header, and the section body is rebuilt
    // after it.
    std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header) + 1);
    std::size_t i = header + 1;
    for (; i < lines.size(); ++i) {
      const IniLine read = ReadIniLine(WithoutLineEnd(lines[i]));
      if (read.kind == IniLine::Kind::kSection) break;
      int which = -1;
      for (int k = 0; k < 3; ++k)
        if (read.kind == IniLine::Kind::kEntry && read.key == kKeys[k]) which = k;
      // Lines other than the three keys are kept as they are. lastEntry follows the last kept
      // entry, so added keys go after it rather than after trailing comments or blank lines.
      if (which < 0) {
        kept.push_back(lines[i]);
        if (read.kind == IniLine::Kind::kEntry) lastEntry = kept.size() - 1;
        continue;
      }
      // One line of each key stays, so that the value put in is the one read.
      if (seen[which]) continue;
      seen[which] = true;
      const std::string value = ValueOf(settings, kKeys[which]);
      // An empty value drops the line, which takes the key out of the section.
      if (value.empty()) continue;
      // The key keeps its spelling and indentation, the line its own end.
      const std::string& old = lines[i];
      // The text before the first "=" is kept with its trailing blanks cut, so "  Device
      // =/dev/x\r\n" becomes "  Device = /dev/ttyUSB0\r\n".
      const std::string written = old.substr(0, old.find('='));
      kept.push_back(TrimBlanks(written).empty()
                         ? keyLine(kKeys[which])
                         : written.substr(0, written.find_last_not_of(" \t") + 1) + " = " + value + LineEnd(old));
      lastEntry = kept.size() - 1;
    }
    std::vector<std::string> missing;
    for (int k = 0; k < 3; ++k)
      if (!seen[k] && !ValueOf(settings, kKeys[k]).empty()) missing.push_back(keyLine(kKeys[k]));
    if (!missing.empty()) {
      // The line at lastEntry may be the header or an unended last line, so it gets a line end
      // first.
      if (!EndsLine(kept[lastEntry])) kept[lastEntry] += eol;
      kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1, missing.begin(), missing.end());
    }
    // A later [gammu] section fills in what the first leaves out: without a
    // model chosen, its model would be read.
    bool inGammu = false;
    // The remaining sections are copied unchanged, except that model lines in later [gammu]
    // sections are dropped when no model is chosen.
    for (; i < lines.size(); ++i) {
      const IniLine read = ReadIniLine(WithoutLineEnd(lines[i]));
      if (read.kind == IniLine::Kind::kSection) inGammu = IsGammuSection(read);
      if (inGammu && settings.model.empty() && read.kind == IniLine::Kind::kEntry && read.key == "model") continue;
      kept.push_back(lines[i]);
    }
    lines = std::move(kept);
  }
  ConfigUpdate update;
  update.text = split.mark;
  for (const std::string& line : lines) update.text += line;
  // Changes compare what ReadPhoneSettings finds in the old text with the new settings, key by key
  // in kKeys order; equal values are not listed.
  const PhoneSettings before = ReadPhoneSettings(existing);
  for (const char* key : kKeys)
    if (ValueOf(before, key) != ValueOf(settings, key))
      update.changes.push_back({key, ValueOf(before, key), ValueOf(settings, key)});
  return update;
}

// Follows up to 40 links, taking a relative target from the link's own folder. A link to a missing
// file yields that file's path. The result is normalised lexically but not made absolute.
std::string LinkTarget(const std::string& path) {
  fs::path current = path;
  std::error_code ignored;
  for (int hops = 0; hops < 40 && fs::is_symlink(current, ignored); ++hops) {
    const fs::path target = fs::read_symlink(current, ignored);
    if (target.empty()) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.lexically_normal().string();
}

namespace {

// Whether `path` lies inside the folder `home`, links followed.
bool Inside(const std::string& path, const std::string& home) {
  // weakly_canonical resolves links in the part of the path that exists, so a file not yet made
  // still compares by its folder. A relative of "." means the path is home itself, which does not
  // count.
  if (home.empty()) return false;
  std::error_code ignored;
  const fs::path file = fs::weakly_canonical(path, ignored), folder = fs::weakly_canonical(home, ignored);
  const fs::path relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The first name for a backup of `target` that no file has.
std::string FreeBackupName(const std::string& target) {
  struct stat about;
  std::string name = target + ".bak";
  // lstat makes a dangling link take a name too, and any result other than ENOENT moves on: with
  // "x.bak" and "x.bak.1" present, the name is "x.bak.2".
  for (int n = 1; lstat(name.c_str(), &about) == 0 || errno != ENOENT; ++n) name = target + ".bak." + std::to_string(n);
  return name;
}

// Binary mode keeps CR LF and a byte order mark; an empty file gives empty text and true.
bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string RootRefusal(const std::string& path, const std::string& target, const std::string& home) {
  // Only a process with effective user 0 is limited, and only for targets outside home.
  if (geteuid() != 0 || Inside(target, home)) return {};
  if (target != path)
    // TRANSLATORS: the file the tool reads, the file it links to, then the user's home folder.
    return TranslatedBytes("%s is a link to %s, outside %s: run as root, the program writes no file there.",
                           {path, target, home});
  return TranslatedBytes("%s is outside %s: run as root, the program writes no file there.", {target, home});
}

// Keeps the other programs that write the file out while it lives: a lock on
// a file of its own beside it (the file itself is replaced by each write,
// and a lock on it would go with it). The lock file goes with the lock; one
// that went while this waited for it is made afresh.
class LockBeside {
 public:
  // Each round opens the lock file and tries the lock every 10 ms. It then checks that the locked
  // file is still the one at the path, since the last holder removes it. If not, the descriptor is
  // dropped and a new file opened. O_NOFOLLOW refuses a link at the lock path.
  explicit LockBeside(const std::string& target) : path_(target + ".lock") {
    constexpr int kWaitMs = 10000, kStepMs = 10;
    for (int waited = 0; waited <= kWaitMs;) {
      fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0) {
        error_ = errno;
        return;
      }
      // waited carries over from round to round, so the whole wait stays about ten seconds.
      while (flock(fd_, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) && waited <= kWaitMs) {
        usleep(kStepMs * 1000);
        waited += kStepMs;
      }
      struct stat held, named;
      // The lock is tried once more because the loop may have ended on its time limit. Equal
      // device and inode mean this descriptor locks the file now named by path_.
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && fstat(fd_, &held) == 0 && lstat(path_.c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
      close(fd_);
      fd_ = -1;
      error_ = EWOULDBLOCK;
      if (waited > kWaitMs) return;
    }
  }
  ~LockBeside() {
    if (fd_ < 0) return;
    // The file is removed while still locked and then closed, which releases the lock; a waiter
    // holding the removed file fails the inode check and starts again.
    unlink(path_.c_str());
    close(fd_);
  }
  LockBeside(const LockBeside&) = delete;
  LockBeside& operator=(const LockBeside&) = delete;
  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// Keeps the old file at `name`'s first free number: as a second name of the
// file itself (its permissions, owner and times with it), or, where the file
// system allows no such name, as a copy. Never replaces a file.
bool KeepBackup(EndingDuties& ending, const std::string& target, const std::string& old, mode_t mode,
                std::string& backup, std::string& error) {
  // A hard link gives the backup the same inode, so nothing is copied. EEXIST means the name was
  // taken after FreeBackupName chose it, and the search is repeated. Other failures fall through
  // to the copy.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    backup = FreeBackupName(target);
    if (link(target.c_str(), backup.c_str()) == 0) return true;
    if (errno != EEXIST) break;
  }
  std::string temporary;
  std::optional<RemovedIfEnded> guard;
  // The copy gets the old mode exactly through forceMode. link() to a free name never replaces a
  // file, unlike rename, and the temporary name is removed afterwards.
  if (!WriteNewFile(ending, target, old, mode, true, temporary, guard, error)) return false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    backup = FreeBackupName(target);
    if (link(temporary.c_str(), backup.c_str()) == 0) {
      unlink(temporary.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = SystemError(wxTRANSLATE("Could not keep the old file beside %s"), target, errno);
  unlink(temporary.c_str());
  return false;
}

}  // namespace

// Runs the checks of KeepSettings up to the write, without lock or folder creation. backupPath is
// the name that is free now; KeepSettings picks its own when it writes, and that name may differ.
KeepPlan PlanKeep(const std::string& path, const PhoneSettings& settings, const std::string& home) {
  KeepPlan plan;
  plan.path = path;
  plan.target = LinkTarget(path);
  plan.refusal = SettingsProblem(settings);
  if (plan.refusal.empty()) plan.refusal = RootRefusal(path, plan.target, home);
  if (!plan.refusal.empty()) return plan;
  struct stat about;
  plan.exists = stat(plan.target.c_str(), &about) == 0;
  if (!plan.exists && errno != ENOENT) {
    plan.refusal = SystemError(wxTRANSLATE("Could not read %s"), plan.target, errno);
    return plan;
  }
  if (plan.exists && !S_ISREG(about.st_mode)) {
    plan.refusal = TranslatedBytes("%s is not a regular file.", {plan.target});
    return plan;
  }
  std::string old;
  if (plan.exists) {
    if (!ReadWhole(plan.target, old)) {
      plan.refusal = SystemError(wxTRANSLATE("Could not read %s"), plan.target, errno);
      return plan;
    }
    // readOnly is set when this process may not write the file or no write bit is set at all.
    plan.readOnly = access(plan.target.c_str(), W_OK) != 0 || (about.st_mode & 0222) == 0;
    plan.backupPath = FreeBackupName(plan.target);
  }
  plan.update = UpdateConfigText(old, settings);
  // A file that does not exist yet is always written.
  plan.writes = !plan.exists || plan.update.text != old;
  return plan;
}

// Asks before changing an existing file or writing through a link; making a new file at the named
// path goes ahead without asking.
bool PlanNeedsAsking(const KeepPlan& plan) {
  return plan.refusal.empty() && plan.writes && (plan.exists || plan.target != plan.path);
}

std::string DescribePlan(const KeepPlan& plan) {
  const std::vector<ConfigChange>& changes = plan.update.changes;
  std::string text;
  if (changes.empty()) {
    text = TranslatedBytes("%s already holds these settings.", {plan.path});
  } else {
    text = TranslatedBytes("%s will change:", {plan.path});
    const auto shown = [](const std::string& value) { return value.empty() ? TranslatedBytes("(none)") : value; };
    for (const ConfigChange& change : changes)
      text += "\n  " + change.key + ": " + shown(change.before) + " -> " + shown(change.after);
  }
  if (plan.target != plan.path)
    // TRANSLATORS: the file the tool reads, then the file that link points to.
    text += "\n" + TranslatedBytes("%s is a link: the file it points to, %s, is written.", {plan.path, plan.target});
  if (plan.readOnly)
    text += "\n" +
            TranslatedBytes("%s is read-only: it is replaced by a new file with the same permissions.", {plan.target});
  if (plan.exists && plan.writes) text += "\n" + TranslatedBytes("The old file is kept as %s.", {plan.backupPath});
  return text;
}

// Removes PATH.new-PID-N files in the target's folder whose process has gone. kill(pid, 0) sends
// no signal, and only ESRCH counts as gone, so a live process of another user (EPERM) keeps its
// file.
void RemoveStrayNewFiles(const std::string& target) {
  const fs::path file(target);
  const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
  const std::string prefix = file.filename().string() + ".new-";
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // NAME.new-PID-N: the writer's process id.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // Only digits and dashes are accepted after the prefix, with at least one digit before the
    // first dash.
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos) continue;
    const pid_t writer = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    if (writer > 0 && kill(writer, 0) != 0 && errno == ESRCH) unlinkat(dirfd(listing), name.c_str(), 0);
  }
  closedir(listing);
}

KeepResult KeepSettings(EndingDuties& ending, const std::string& path, const PhoneSettings& settings,
                        const std::string& home) {
  KeepResult result;
  // The checks of PlanKeep are repeated, since the file may have changed after the plan was shown.
  const std::string target = LinkTarget(path);
  result.target = target;
  result.error = SettingsProblem(settings);
  if (result.error.empty()) result.error = RootRefusal(path, target, home);
  if (!result.error.empty()) return result;

  std::error_code folderError;
  const fs::path folder = fs::path(target).parent_path();
  // Missing folders are created, e.g. ~/.config/gammu for a first XDG file.
  if (!folder.empty()) fs::create_directories(folder, folderError);
  if (folderError) {
    result.error =
        TranslatedBytes("Could not create the folder %s", {folder.string()}) + ": " + folderError.message() + ".";
    return result;
  }
  // Read, changed and written as one: another writer's result is read, and
  // never overwritten by a text made from what was there before it.
  const LockBeside lock(target);
  if (!lock.ok()) {
    result.error = SystemError(wxTRANSLATE("Could not lock %s against other writers"), target, lock.error());
    return result;
  }
  // Runs under the lock, so writers of this program that took the lock earlier have finished.
  RemoveStrayNewFiles(target);

  struct stat about;
  const bool existed = stat(target.c_str(), &about) == 0;
  if (!existed && errno != ENOENT) {
    result.error = SystemError(wxTRANSLATE("Could not read %s"), target, errno);
    return result;
  }
  if (existed && !S_ISREG(about.st_mode)) {
    result.error = TranslatedBytes("%s is not a regular file.", {target});
    return result;
  }
  std::string old;
  if (existed && !ReadWhole(target, old)) {
    result.error = SystemError(wxTRANSLATE("Could not read %s"), target, errno);
    return result;
  }
  const ConfigUpdate update = UpdateConfigText(old, settings);
  // Unchanged text writes nothing and keeps no backup; changed stays false.
  if (existed && update.text == old) {
    result.ok = true;
    return result;
  }
  // An existing file's permission bits, setuid and the like included, are kept. A new file asks
  // for 0666, which the umask narrows because forceMode is false for it.
  const mode_t mode = existed ? (about.st_mode & 07777) : 0666;
  // The backup comes before the replace, so a failed replace leaves the old file in place with its
  // backup beside it.
  if (existed && !KeepBackup(ending, target, old, mode, result.backupPath, result.error)) return result;
  // existed doubles as forceMode: a replacement gets exactly the old mode, whatever the umask
  // says.
  if (!ReplaceFile(ending, target, update.text, mode, existed, result.error)) return result;
  result.ok = true;
  result.changed = true;
  return result;
}

}  // namespace quorvel::connect
