#pragma once
// The tool's configuration as the "Connect phone" window writes it: a private
// file for the Test step, and the user's own file for the Keep step.
// No widgets here.
#include <optional>
#include <string>
#include <vector>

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

// The file the tool reads first, as the tool looks for it:
// `$XDG_CONFIG_HOME/gammu/config` when that variable is set (even empty),
// otherwise `HOME/.config/gammu/config`; then `HOME/.gammurc`. The first that
// exists is the answer; when neither does, `HOME/.gammurc`.
// `xdgConfigHome` is the variable's value, or nullopt when it is unset.
std::string UserConfigPath(const std::optional<std::string>& xdgConfigHome, const std::string& home);

// The settings the tool takes from a configuration text: the `device`,
// `connection` and `model` of its `[gammu]` section (found whatever its case),
// the last of repeated keys winning, as with the tool. Empty where not set.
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

// `existing` (the whole file; empty for a new one) with the settings put into
// its `[gammu]` section, the one the tool reads (found whatever its case; it is
// the first section of the files gammu-detect and gammu-config write):
// `device`, `connection` and `model` get the new values where they stand,
// repeats of them in that section go, missing ones follow the section's last
// entry; an empty model takes the model line out. Every other line (keys,
// comments, blank lines, other sections) stays as it was, byte for byte, and
// new lines end as the file's lines do (CR LF or LF). Without a `[gammu]`
// section one is put before the first section (after the opening comments).
ConfigUpdate UpdateConfigText(const std::string& existing, const PhoneSettings& settings);

// The text for the box that asks before `path` changes, one line a change:
//   PATH will change:
//     device: /dev/ttyUSB0 -> /dev/ttyACM0
//     model: 6310i -> (none)
//   The old file is kept as PATH.bak.
// "(none)" stands for a setting that is not there. Without changes it says
// that the file already holds these settings.
std::string DescribeChanges(const std::string& path, const std::vector<ConfigChange>& changes);

// What KeepSettings did.
struct KeepResult {
  bool ok = false;
  std::string error;       // why not, for the user, when !ok
  bool changed = false;    // false: the file already held the settings, untouched
  std::string backupPath;  // PATH.bak when an old file was kept, else empty
};

// Puts the settings into the configuration at `path` (the user has agreed to
// the changes): the new text is written to a new file beside it, which is
// then renamed over it, so the tool never reads half a file; the old file is
// kept as `PATH.bak` (replacing an older backup) with its permissions, and the
// new file gets them too. A missing file, and its folder, are created. Where
// `path` is a symbolic link, the file it points to is updated.
KeepResult KeepSettings(const std::string& path, const PhoneSettings& settings);

}  // namespace quorvel::connect
