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

if ! command -v gammu >/dev/null 2>&1; then
  echo "No gammu found on PATH: using the bundled phone simulator (no phone needed)."
  export PATH="$root/build/phonesim/bin:$PATH"
fi
cd "$work"
exec "$root/build/quorvel"
