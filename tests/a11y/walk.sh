#!/bin/bash
# Reads the program's whole window once, as a screen reader does: the built
# program starts on a virtual display with a session bus of its own, where
# D-Bus brings up the accessibility registry; every accessible object's name
# and role are read through pyatspi, the page tabs included. Fails when GTK,
# GLib, GDK or ATK wrote a warning meanwhile, or when the window could not be
# read at all (what is missing is named: a check that cannot run never
# passes).
#
# Usage: tests/a11y/walk.sh BUILD_DIR [LANG]     (LANG: C.UTF-8 unless given)
set -u

usage="usage: $0 BUILD_DIR [LANG]"
build=$(cd "${1:?$usage}" && pwd) || exit 1
language=${2:-C.UTF-8}
python=/usr/bin/python3 # Debian's, where python3-pyatspi lives

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ -z "${QUORVEL_A11Y_SESSION:-}" ]; then
  missing=()
  command -v xvfb-run >/dev/null || missing+=("xvfb-run (xvfb)")
  command -v dbus-run-session >/dev/null || missing+=("dbus-run-session (dbus-daemon)")
  [ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || missing+=("the accessibility bus (at-spi2-core)")
  "$python" -c 'import pyatspi' 2>/dev/null || missing+=("pyatspi (python3-pyatspi)")
  ((${#missing[@]} == 0)) || fail "the window cannot be read as a screen reader reads it; missing: ${missing[*]}"
  [ -x "$build/quorvel" ] || fail "no program at $build/quorvel: build it first"
  QUORVEL_A11Y_SESSION=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- "$0" "$build" "$language"
fi

scratch=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/work" "$scratch/home"

# A language whose locale this machine lacks is made for this run alone.
base=${language%%.*}
if [ "$base" != C ] && [ "$base" != POSIX ] && ! locale -a 2>/dev/null | grep -qix "${base}.utf-\?8"; then
  if localedef -i "$base" -f UTF-8 "$scratch/locales/$language" >/dev/null 2>&1; then
    export LOCPATH="$scratch/locales"
  else
    echo "note: no $language locale here; the program's own texts still follow LANG" >&2
  fi
fi

# The bridge to the accessibility bus must not be turned off.
unset NO_AT_BRIDGE GTK_MODULES LANGUAGE LC_ALL
export HOME="$scratch/home" LANG="$language" PATH="$build/phonesim/bin:$PATH"
(cd "$scratch/work" && exec "$build/quorvel") >"$scratch/program.log" 2>&1 &
program=$!

"$python" - <<'PYTHON'
import sys
import time

import pyatspi


def read_all(node, seen):
    """Every object under `node`: its name and role, as a screen reader asks."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        child.name, child.getRoleName(), child.getState()
        seen.append(child)
        read_all(child, seen)


deadline = time.time() + 30
program = None
while time.time() < deadline and program is None:
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "quorvel":
            program = application
    if program is None:
        time.sleep(0.2)
if program is None:
    print("FAILED: the program never showed on the accessibility bus", file=sys.stderr)
    sys.exit(1)

# Twice: the pages not shown at start are built a moment later.
counts = []
for _ in range(2):
    time.sleep(1)
    seen = []
    read_all(program, seen)
    counts.append(len(seen))
tabs = [node.name for node in seen if node.getRoleName() == "page tab"]
print(f"read {counts[-1]} accessible objects; page tabs: {', '.join(tabs)}")
if len(tabs) != 7 or not all(tabs):
    print("FAILED: the seven page tabs were not all read with their names", file=sys.stderr)
    sys.exit(1)
PYTHON
walked=$?

sleep 0.5
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
[ "$walked" -eq 0 ] || fail "the window was not read (the program wrote:)$(printf '\n')$(head -20 "$scratch/program.log")"

pattern='(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Atk|atk-bridge)-(CRITICAL|WARNING)'
warnings=$(grep -cE "$pattern" "$scratch/program.log")
grep -E "$pattern" "$scratch/program.log" | sed -E 's/^\([^)]*\): //; s/ [0-9:.]+: / /' | sort | uniq -c | sort -rn
echo "$warnings toolkit warnings while the window was read (LANG=$language)"
[ "$warnings" -eq 0 ]
