#!/usr/bin/env bash
# Takes a screenshot of the main window under a virtual X server, with the
# phone simulator standing in for the tool: scripts/screenshot.sh OUT.png
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/main-window.png}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  cd "$1"
  PATH="$2/build/phonesim/bin:$PATH" "$2/build/quorvel" &
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "running on" | head -1)
  sleep 1
  import -window "$id" -frame "$3"
  { xdotool windowfocus --sync "$id" && xdotool key alt+x; } || kill $!
  wait
' _ "$work" "$root" "$out"
echo "$out"
