#!/usr/bin/env bash
# Builds Quorvel if needed and starts it in its working folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The program (its preload library and catalogs come with it) and the
# simulator; the tests build with ./test.sh.
build_targets=(quorvel phonesim)
source "$root/scripts/setup.sh"

# The program writes gammu.tmp, output.txt, sms.txt, backups and logos into
# the folder it runs in.
work="$HOME/quorvel-work"
mkdir -p "$work"
echo "Working folder: $work"

# The simulator stands in only where there is no tool at all: an installed
# tool without a configuration is the one to set up, and the program opens
# its Connect phone window by itself for that.
has_config() {
  local f
  for f in "${XDG_CONFIG_HOME:-$HOME/.config}/gammu/config" "$HOME/.config/gammu/config" \
           "$HOME/.gammurc" /etc/gammurc; do
    [ -f "$f" ] && return 0
  done
  return 1
}
if ! command -v gammu >/dev/null 2>&1; then
  echo "No gammu found on PATH: using the bundled phone simulator (no phone needed)."
  echo "To use a phone, install gammu (sudo apt-get install gammu) and start again."
  export PATH="$root/build/phonesim/bin:$PATH" PHONESIM_SEED=demo
elif ! has_config; then
  echo "gammu has no configuration yet: connect the phone, then use the window"
  echo "\"Phone > Connect phone…\" (it opens by itself) to find it, test it and keep it."
fi
cd "$work"
exec "$root/build/quorvel"
