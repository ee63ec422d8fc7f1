/*
 * Checks phone settings, writes them as a private one-section configuration for a test run, and
 * merges them into the user's configuration text while keeping its other lines. ReadPhoneSettings
 * and UpdateConfigText both split text with LinesWithEnds and classify lines with ReadIniLine,
 * matching the [gammu] section whatever its case. KeepSettings runs the steps in order: it
 * validates, follows symbolic links, reads the old file, builds the new text and, only when that
 * differs, writes a .bak copy and then the new file, each through ReplaceFile's
 * write-beside-then-rename. PrivateConfigFile owns its file and unlinks it when destroyed or
 * replaced by a move.
 */
#include "connect/tool_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "connect/detect.h"
#include "runner/translated.h"
#include "connect/ini_line.h"

namespace quorvel::connect {

namespace fs = std::filesystem;

namespace {

// The order device, connection, model is shared by the test text, the list of changes and the
// missing lines; UpdateConfigText's seen[] and before[] use these same indices.
const char* const kKeys[] = {"device", "connection", "model"};

// Any key other than device or connection yields the model, so callers pass only kKeys entries.
std::string ValueOf(const PhoneSettings& settings, const std::string& key) {
  if (key == "device") return settings.device;
  if (key == "connection") return settings.connection;
  return settings.model;
}

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// The tool also takes AT at any speed and the cable variants ("fbus-nodtr").
bool KnownConnection(const std::string& name) {
  std::string base = name;
  for (const char* variant : {"-nodtr", "-nopower"}) {
    const std::string suffix = variant;
    // At most one suffix is stripped, and only when something is left: "fbus-nodtr" becomes
    // "fbus", which the list knows, while "-nodtr" alone stays as it is and fails.
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
      base.erase(base.size() - suffix.size());
      break;
    }
  }
  if (FindConnectionType(base)) return true;
  // "at" followed only by digits, such as "at57600", passes even when unlisted; the size check
  // needs at least one digit, and plain "at" is found in the list above.
  return base.size() > 2 && base.compare(0, 2, "at") == 0 &&
         base.find_first_not_of("0123456789", 2) == std::string::npos;
}

// The lines of `text`, each with its own line end (the last may have none).
std::vector<std::string> LinesWithEnds(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty text gives no lines; "a\nb" gives "a\n" and "b".
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

bool EndsLine(const std::string& line) { return !line.empty() && line.back() == '\n'; }

// `what` holds "%s" for the path.
std::string SystemError(const char* what, const std::string& path, int error) {
  return TranslatedBytes(what, {path}) + ": " + std::strerror(error) + ".";
}

// Writes `bytes` to a new file beside `path` with `mode`, flushed to the disk,
// and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, bool forceMode, std::string& error) {
  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a leftover name from an earlier run with the same pid, so up to 100 numbered
  // names are tried; any error other than EEXIST stops at once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = SystemError(wxTRANSLATE("Could not create a new file beside %s"), path, errno);
    return false;
  }
  // open's mode passes through the umask, so fchmod sets the exact mode when forceMode is asked
  // for; without it a new file gets 0666 less the umask.
  bool written = !forceMode || fchmod(fd, mode) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, which keeps the loop from spinning; EINTR is
    // retried.
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = written && fsync(fd) == 0;
  // The cause is saved here so that close cannot overwrite the errno of a failed write or fsync.
  const int writeError = errno;
  written = close(fd) == 0 && written;
  // The target is only touched by the rename, so on any earlier failure it keeps its old bytes and
  // the temporary is removed.
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    // When everything before succeeded, errno comes from the failed rename; otherwise the saved
    // write cause is reported.
    error = SystemError(wxTRANSLATE("Could not write %s"), path, written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The file a chain of symbolic links at `path` ends in (`path` itself when it
// is no link).
std::string LinkTarget(const std::string& path) {
  fs::path current = path;
  std::error_code ignored;
  // Hops stop at 40 so a loop of links ends; a relative target resolves against the folder of the
  // link that holds it, and a failed read ends at the current path.
  for (int hops = 0; hops < 40 && fs::is_symlink(current, ignored); ++hops) {
    const fs::path target = fs::read_symlink(current, ignored);
    if (target.empty()) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.string();
}

}  // namespace

std::string SettingsProblem(const PhoneSettings& settings) {
  // Checks run in this order and the first problem found is returned; an empty model is allowed.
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

std::string TestConfigText(const PhoneSettings& settings) {
  std::string text = "[gammu]\n";
  for (const char* key : kKeys)
    if (!ValueOf(settings, key).empty()) text += std::string(key) + " = " + ValueOf(settings, key) + "\n";
  return text;
}

PrivateConfigFile::PrivateConfigFile(const PhoneSettings& settings, const std::string& folder) {
  // Invalid settings never reach the disk; path_ stays empty, so ok() is false.
  error_ = SettingsProblem(settings);
  if (!error_.empty()) return;
  std::string name = folder + "/quorvel-phone-XXXXXX";
  // mkstemp fills in the XXXXXX inside name's buffer, so name becomes the created file's path.
  const int fd = mkstemp(name.data());  // readable and writable by the user alone
  if (fd < 0) {
    error_ = SystemError(wxTRANSLATE("Could not create a configuration file in %s"), folder, errno);
    return;
  }
  const std::string text = TestConfigText(settings);
  // A single write; a short write counts as failure.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int writeError = errno;
  if (close(fd) != 0 || !written) {
    error_ = SystemError(wxTRANSLATE("Could not write %s"), name, written ? errno : writeError);
    unlink(name.c_str());
    return;
  }
  // path_ is set last, so ok() holds only for a file fully written and closed.
  path_ = name;
}

PrivateConfigFile::~PrivateConfigFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

PrivateConfigFile::PrivateConfigFile(PrivateConfigFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), error_(std::move(other.error_)) {}

PrivateConfigFile& PrivateConfigFile::operator=(PrivateConfigFile&& other) noexcept {
  if (this != &other) {
    // The file this object held goes before it takes the other's.
    if (!path_.empty()) unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
    error_ = std::move(other.error_);
  }
  return *this;
}

std::string UserConfigPath(const std::optional<std::string>& xdgConfigHome, const std::string& home) {
  // A set but empty variable gives "/gammu/config"; unset with home "/home/u" gives
  // "/home/u/.config/gammu/config".
  const std::string first = (xdgConfigHome ? *xdgConfigHome : home + "/.config") + "/gammu/config";
  const std::string second = home + "/.gammurc";
  std::error_code ignored;
  // An error while checking counts as not existing, which falls back to .gammurc.
  if (fs::exists(first, ignored)) return first;
  return second;
}

PhoneSettings ReadPhoneSettings(const std::string& text) {
  PhoneSettings settings;
  bool inSection = false;
  for (std::string line : LinesWithEnds(text)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const IniLine read = ReadIniLine(line);
    // Each section header switches reading on or off, so a later [gammu] section counts too; later
    // values overwrite earlier ones, and the last wins.
    if (read.kind == IniLine::Kind::kSection) inSection = AsciiLower(read.section) == "gammu";
    if (!inSection || read.kind != IniLine::Kind::kEntry) continue;
    if (read.key == "device") settings.device = read.value;
    if (read.key == "connection") settings.connection = read.value;
    if (read.key == "model") settings.model = read.value;
  }
  return settings;
}

ConfigUpdate UpdateConfigText(const std::string& existing, const PhoneSettings& settings) {
  // A single CR LF anywhere makes every new line end in CR LF.
  const std::string eol = existing.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = LinesWithEnds(existing);
  const auto keyLine = [&](const std::string& key) { return key + " = " + ValueOf(settings, key) + eol; };

  // lines.size() means "not found" for both; firstSection is the first header of any name, and the
  // scan stops at the first [gammu] header.
  std::size_t header = lines.size(), firstSection = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IniLine read = ReadIniLine(lines[i]);
    if (read.kind != IniLine::Kind::kSection) continue;
    if (firstSection == lines.size()) firstSection = i;
    if (AsciiLower(read.section) == "gammu") {
      header = i;
      break;
    }
  }

  ConfigUpdate update;
  std::string before[3];
  if (header == lines.size()) {
    std::vector<std::string> block{"[gammu]" + eol};
    for (const char* key : kKeys)
      if (!ValueOf(settings, key).empty()) block.push_back(keyLine(key));
    // With other sections the block goes before the first one, followed by a blank line; otherwise
    // it goes at the end after a blank separator line, and an empty file becomes just the block.
    if (firstSection < lines.size()) {
      block.push_back(eol);
    } else if (!lines.empty()) {
      if (!EndsLine(lines.back())) lines.back() += eol;
      // Example: "# c" has "\n" added, is not blank, so "\n" follows, giving "# c\n\n[gammu]\n..."
      // once the block is inserted.
      if (ReadIniLine(lines.back()).kind != IniLine::Kind::kBlank) lines.push_back(eol);
      firstSection = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(firstSection), block.begin(), block.end());
  } else {
    bool seen[3] = {false, false, false};
    std::size_t lastEntry = header;
    // Everything up to and including the header is kept unchanged.
    std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header) + 1);
    std::size_t i = header + 1;
    for (; i < lines.size(); ++i) {
      const IniLine read = ReadIniLine(lines[i]);
      if (read.kind == IniLine::Kind::kSection) break;
      int which = -1;
      for (int k = 0; k < 3; ++k)
        if (read.kind == IniLine::Kind::kEntry && read.key == kKeys[k]) which = k;
      // Other lines are kept byte for byte; lastEntry follows the last entry, so missing keys land
      // before trailing comments and blank lines.
      if (which < 0) {
        kept.push_back(lines[i]);
        if (read.kind == IniLine::Kind::kEntry) lastEntry = kept.size() - 1;
        continue;
      }
      // The tool takes the last of repeated keys: that value is the one that
      // changes, and the repeats go so that the value put in is the one read.
      before[which] = read.value;
      if (seen[which]) continue;
      seen[which] = true;
      const std::string value = ValueOf(settings, kKeys[which]);
      // An empty value drops the line: no model chosen removes the model line.
      if (value.empty()) continue;
      // The key keeps its spelling and indentation, the line its own end.
      const std::string& old = lines[i];
      // For "  Device  = x\r\n" this keeps "  Device", giving "  Device = new\r\n".
      const std::string written = old.substr(0, old.find('='));
      // A last line without an end stays without one.
      const std::string lineEnd = EndsLine(old) ? (old.size() > 1 && old[old.size() - 2] == '\r' ? "\r\n" : "\n") : "";
      kept.push_back(TrimBlanks(written).empty()
                         ? keyLine(kKeys[which])
                         : written.substr(0, written.find_last_not_of(" \t") + 1) + " = " + value + lineEnd);
      lastEntry = kept.size() - 1;
    }
    std::vector<std::string> missing;
    for (int k = 0; k < 3; ++k)
      if (!seen[k] && !ValueOf(settings, kKeys[k]).empty()) missing.push_back(keyLine(kKeys[k]));
    if (!missing.empty()) {
      // When the section has no entries, lastEntry is the header and the missing keys follow it
      // directly; a line with no end first gets one.
      if (!EndsLine(kept[lastEntry])) kept[lastEntry] += eol;
      kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1, missing.begin(), missing.end());
    }
    // The rest, from the next section on, is appended unchanged.
    kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
    lines = std::move(kept);
  }
  for (const std::string& line : lines) update.text += line;
  for (int k = 0; k < 3; ++k) {
    const std::string after = ValueOf(settings, kKeys[k]);
    // before holds the last value read, or empty when absent, so model "6310i" with no model
    // chosen reports model 6310i -> empty, while an absent model left empty reports nothing.
    if (before[k] != after) update.changes.push_back({kKeys[k], before[k], after});
  }
  return update;
}

std::string DescribeChanges(const std::string& path, const std::vector<ConfigChange>& changes) {
  if (changes.empty()) return TranslatedBytes("%s already holds these settings.", {path});
  std::string text = TranslatedBytes("%s will change:", {path}) + "\n";
  // An empty value is shown as the translated "(none)".
  const auto shown = [](const std::string& value) { return value.empty() ? TranslatedBytes("(none)") : value; };
  for (const ConfigChange& change : changes)
    text += "  " + change.key + ": " + shown(change.before) + " -> " + shown(change.after) + "\n";
  return text + TranslatedBytes("The old file is kept as %s.", {path + ".bak"});
}

KeepResult KeepSettings(const std::string& path, const PhoneSettings& settings) {
  KeepResult result;
  result.error = SettingsProblem(settings);
  if (!result.error.empty()) return result;
  // The file behind the links is the one replaced; renaming onto the link's own path would replace
  // the link itself.
  const std::string target = LinkTarget(path);

  struct stat about;
  const bool existed = stat(target.c_str(), &about) == 0;
  // A missing file is fine and will be created; any other stat failure stops here.
  if (!existed && errno != ENOENT) {
    result.error = SystemError(wxTRANSLATE("Could not read %s"), target, errno);
    return result;
  }
  if (existed && !S_ISREG(about.st_mode)) {
    result.error = TranslatedBytes("%s is not a regular file.", {target});
    return result;
  }
  std::string old;
  if (existed) {
    std::ifstream in(target, std::ios::binary);
    old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || !in.is_open()) {
      result.error = SystemError(wxTRANSLATE("Could not read %s"), target, errno);
      return result;
    }
  }
  const ConfigUpdate update = UpdateConfigText(old, settings);
  // Unchanged text means no write and no backup; changed stays false.
  if (existed && update.text == old) {
    result.ok = true;
    return result;
  }
  std::error_code folderError;
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty()) fs::create_directories(folder, folderError);
  if (folderError) {
    result.error =
        TranslatedBytes("Could not create the folder %s", {folder.string()}) + ": " + folderError.message() + ".";
    return result;
  }
  // An existing file keeps its full permission bits, special bits included; a new one gets 0666
  // less the umask, because forceMode is false for it.
  const mode_t mode = existed ? (about.st_mode & 07777) : 0666;
  // The backup is written first with the old bytes and mode; if that fails, the original has not
  // been touched.
  if (existed && !ReplaceFile(target + ".bak", old, mode, true, result.error)) return result;
  if (!ReplaceFile(target, update.text, mode, existed, result.error)) return result;
  result.ok = true;
  result.changed = true;
  if (existed) result.backupPath = target + ".bak";
  return result;
}

}  // namespace quorvel::connect
