#!/usr/bin/env bash
# Screenshots of the main window, one per page, under a virtual X server with
# the phone simulator standing in for the tool: scripts/screenshot.sh [DIR]
# writes DIR/main-window.png (the first page) and DIR/page-N.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  cd "$1"
  PATH="$2/build/phonesim/bin:$PATH" PHONESIM_STATE="$1/phone" "$2/build/quorvel" &
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "running on" | head -1)
  sleep 1
  # Tab centres along the notebook header, in window pixels.
  n=1
  for x in 42 105 176 224 280 393 462; do
    xdotool mousemove --window "$id" "$x" 47 click 1
    sleep 0.5
    import -window "$id" "$3/page-$n.png"
    n=$((n + 1))
  done
  cp "$3/page-1.png" "$3/main-window.png"
  { xdotool windowfocus --sync "$id" && xdotool key alt+x; } || kill $!
  wait
' _ "$work" "$root" "$out"
echo "$out"
