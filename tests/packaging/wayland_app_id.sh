#!/usr/bin/env bash
# On Wayland, every window the program shows carries the desktop file's id
# as its app id from its first frame on, so the desktop finds its icon and
# name. Runs the built program under a headless Wayland compositor (weston)
# and reads the ids it sends from the client's protocol log.
set -euo pipefail
build="$(cd "$1" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh installs it)"

tmp=$(mktemp -d)
trap 'kill "$compositor" 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=quorvel-test --idle-time=0 --no-config >"$tmp/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/quorvel-test" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/quorvel-test" ] || { cat "$tmp/weston.log"; fail "the compositor did not start"; }

mkdir "$tmp/work" "$tmp/home"
cd "$tmp/work"
# The simulator answers the start-up probe; the main window is shown at once.
HOME="$tmp/home" PATH="$build/phonesim/bin:$PATH" WAYLAND_DISPLAY=quorvel-test GDK_BACKEND=wayland \
  WAYLAND_DEBUG=client "$build/quorvel" >/dev/null 2>"$tmp/protocol.log" &
program=$!
for _ in $(seq 100); do grep -q 'wl_surface@[0-9]*\.attach' "$tmp/protocol.log" && break; sleep 0.1; done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true

ids=$(grep -o 'set_app_id("[^"]*")' "$tmp/protocol.log" | sort -u)
[ -n "$ids" ] || { tail -20 "$tmp/protocol.log"; fail "the program showed no window with an app id"; }
[ "$ids" = 'set_app_id("org.example.quorvel")' ] || fail "app ids sent: $ids"
# The id comes before the first picture of the window reaches the compositor.
first_id=$(grep -n 'set_app_id(' "$tmp/protocol.log" | head -1 | cut -d: -f1)
first_attach=$(grep -n 'wl_surface@[0-9]*\.attach' "$tmp/protocol.log" | head -1 | cut -d: -f1)
[ -n "$first_attach" ] || fail "the window never drew"
((first_id < first_attach)) || fail "the app id came after the window's first frame"
echo "PASS: the window's app id is the desktop file's id"
