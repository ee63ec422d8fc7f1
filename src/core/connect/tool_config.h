#pragma once
// The tool's configuration as the "Connect phone" window writes it: a private
// file for the Test step, and the user's own file for the Keep step.
// No widgets here.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
class EndingDuties;
}  // namespace quorvel

namespace quorvel::connect {

// What the user chose. The model is optional: empty lets the tool find out.
struct PhoneSettings {
  std::string device;
  std::string connection;
  std::string model;
};

// Why these settings cannot go into a configuration file, in words for the
// user; empty when they can. A device is needed; no value may hold a line
// break or another control character (it would become a line of its own);
// the connection must be one the tool knows (see ConnectionTypes()).
std::string SettingsProblem(const PhoneSettings& settings);

// The whole text of a configuration holding exactly these settings:
//   [gammu]
//   device = DEVICE
//   connection = CONNECTION
//   model = MODEL          (only when a model was chosen)
std::string TestConfigText(const PhoneSettings& settings);

// A private configuration file for one Test run (`gammu -c PATH identify`):
// created readable by the user alone in `folder`, holding TestConfigText,
// removed when this object goes. Movable, not copyable.
class PrivateConfigFile {
 public:
  // Check ok() before use; error() says why it could not be written.
  PrivateConfigFile(const PhoneSettings& settings, const std::string& folder);
  ~PrivateConfigFile();
  PrivateConfigFile(PrivateConfigFile&& other) noexcept;
  PrivateConfigFile& operator=(PrivateConfigFile&& other) noexcept;
  PrivateConfigFile(const PrivateConfigFile&) = delete;
  PrivateConfigFile& operator=(const PrivateConfigFile&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

// Where the tool looks for its configuration: its environment's
// XDG_CONFIG_HOME and HOME (nullopt: unset), and the home folder of the
// user's account, which the tool also tries (it asks the system for it).
struct ToolHomes {
  std::optional<std::string> xdgConfigHome;
  std::optional<std::string> home;
  std::string accountHome;
};

// This process's ToolHomes: the tools it starts have its environment.
ToolHomes CurrentToolHomes();

// The user's files the tool tries, in its order:
// `$XDG_CONFIG_HOME/gammu/config` when that variable is set (even empty),
// else `$HOME/.config/gammu/config` when HOME is set; `$HOME/.gammurc` when
// HOME is set; the account's `~/.gammurc`. (After them the tool reads the
// system's /etc/gammurc, which is no user's to change.)
std::vector<std::string> ConfigCandidates(const ToolHomes& homes);

// The file the tool reads first: the first of ConfigCandidates it can read;
// when there is none, the `.gammurc` of the home it looks in first (HOME, or
// the account's home when HOME is unset or empty).
std::string UserConfigPath(const ToolHomes& homes);
// The same with HOME set to `home` and the account's home there too.
std::string UserConfigPath(const std::optional<std::string>& xdgConfigHome, const std::string& home);

// The home folder the tool takes as the user's: HOME, or the account's home
// when HOME is unset or empty.
std::string UserHome(const ToolHomes& homes);

// The settings the tool takes from a configuration text, read as the tool
// reads it: a byte-order mark before the first line is no part of it, lines
// end at LF, CR LF or a CR alone; sections and keys are found whatever their
// case. Each of `device`, `connection` and `model` comes from the first
// `[gammu]` section that holds it (a later section of that name only fills
// in what the earlier ones leave out), the last of its repeats there.
// Empty where not set.
PhoneSettings ReadPhoneSettings(const std::string& text);

// One setting as it is in the file and as it will be; empty `before`: not
// set, empty `after`: taken out (no model chosen).
struct ConfigChange {
  std::string key;  // "device", "connection" or "model"
  std::string before;
  std::string after;
};

// A configuration text with the settings put in, and what changed.
struct ConfigUpdate {
  std::string text;
  std::vector<ConfigChange> changes;  // in the order device, connection, model
};

// `existing` (the whole file; empty for a new one) with the settings put
// where the tool reads them (see ReadPhoneSettings): into its first `[gammu]`
// section (the first section of the files gammu-detect and gammu-config
// write). `device`, `connection` and `model` get the new values where they
// stand, repeats of them in that section go, missing ones follow the
// section's last entry; an empty model takes the model lines out of every
// `[gammu]` section, as a later one would otherwise be read. Every other line
// (keys, comments, blank lines, other sections, a later `[gammu]` section's
// other keys) stays as it was, byte for byte, a byte-order mark too, and new
// lines end as the file's first line does (LF, CR LF or CR). Without a
// `[gammu]` section one is put before the first section (after the opening
// comments). `changes` compare what the tool read before with the settings.
ConfigUpdate UpdateConfigText(const std::string& existing, const PhoneSettings& settings);

// What keeping the settings in the file at `path` will do, for the box that
// asks first; KeepSettings does it.
struct KeepPlan {
  std::string path;    // the file the tool reads
  std::string target;  // the file written: `path`, or the file its links end in
  bool exists = false;
  bool writes = false;     // false: the file holds the settings already
  bool readOnly = false;   // the file may not be written by this user, or by anyone
  std::string backupPath;  // where the old file will be kept, when it exists
  std::string refusal;     // why it will not be written, for the user; empty when it will
  ConfigUpdate update;
};

// `home` is the user's home (UserHome): run as root, the program writes no
// file outside it, whatever a link there points to.
KeepPlan PlanKeep(const std::string& path, const PhoneSettings& settings, const std::string& home);

// Whether the box must ask before the plan is carried out: an existing file
// changes, or the file is reached through a link.
bool PlanNeedsAsking(const KeepPlan& plan);

// The text for the box that asks before the file changes:
//   PATH will change:
//     device: /dev/ttyUSB0 -> /dev/ttyACM0
//     model: 6310i -> (none)
//   PATH is a link: the file it points to, TARGET, is written.
//   TARGET is read-only: it is replaced by a new file with the same permissions.
//   The old file is kept as TARGET.bak.
// "(none)" stands for a setting that is not there. Without changes it says
// that the file already holds these settings.
std::string DescribePlan(const KeepPlan& plan);

// What KeepSettings did.
struct KeepResult {
  bool ok = false;
  std::string error;       // why not, for the user, when !ok
  bool changed = false;    // false: the file already held the settings, untouched
  std::string target;      // the file written (the end of the links at the path)
  std::string backupPath;  // where the old file is kept, when there was one, else empty
};

// Puts the settings into the configuration at `path` (the user has agreed to
// PlanKeep's plan), holding a lock beside the file against other writers for
// the whole read, change and write: a second program writing at once works
// on this one's result. The new text is written to a new file beside it,
// which is then renamed over it, so the tool never reads half a file. The old
// file is kept as `PATH.bak`, or where that is taken as the first free
// `PATH.bak.N`: no earlier backup is ever replaced. The new file gets the old
// one's permissions. A missing file, and its folder, are created. Where `path`
// is a symbolic link, the file it points to is updated. New files left by a
// writer that was killed part way are removed first.
// Told to end part way, the program takes its new files with it (`ending`).
KeepResult KeepSettings(EndingDuties& ending, const std::string& path, const PhoneSettings& settings,
                        const std::string& home);

// Removes the new files beside `target` that a writer killed part way left
// (`NAME.new-PID-N` of a process that is gone).
void RemoveStrayNewFiles(const std::string& target);

// The file a chain of symbolic links at `path` ends in (`path` itself when it
// is no link).
std::string LinkTarget(const std::string& path);

}  // namespace quorvel::connect
