#!/usr/bin/env bash
# Builds Quorvel if needed and starts it in its working folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/scripts/setup.sh"

# The program writes gammu.tmp, output.txt, sms.txt, backups and logos into
# the folder it runs in.
work="$HOME/quorvel-work"
mkdir -p "$work"
echo "Working folder: $work"

# The installed tool talks to a phone only once it is configured; until
# then every answer starts with its warnings, so the simulator stands in.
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
  export PATH="$root/build/phonesim/bin:$PATH" PHONESIM_SEED=demo
elif ! has_config; then
  echo "gammu is installed but has no configuration (~/.gammurc): using the bundled phone simulator."
  echo "To use a phone, create one with gammu-detect > ~/.gammurc or gammu-config, then start again."
  export PATH="$root/build/phonesim/bin:$PATH" PHONESIM_SEED=demo
fi
cd "$work"
exec "$root/build/quorvel"
