#!/usr/bin/env bash
# Runs one journey: tests/journeys/run.sh NAME BUILD_DIR (NAME.py beside this
# file). It makes the session a person has: a virtual X server, a private
# session bus that starts the accessibility registry, and Debian's python3
# with pyatspi; the journey starts a window manager in it. Whatever of that
# is missing is named, and the journey fails: it never passes unseen.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
name="${1:?usage: run.sh NAME BUILD_DIR}"
build="$(cd "${2:?usage: run.sh NAME BUILD_DIR}" && pwd)"

missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$1 (package $2)"); }
need xvfb-run xvfb
need xauth xauth
need openbox openbox
need dbus-run-session dbus-x11
need xdotool xdotool
need xprop x11-utils
need import imagemagick
need gammu gammu
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("the AT-SPI bus and registry (package at-spi2-core)")
# Debian's python3: the first python3 on PATH may be another installation.
/usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1 || missing+=("pyatspi for /usr/bin/python3 (package python3-pyatspi)")
if ((${#missing[@]})); then
  echo "JOURNEY NOT RUN: $name needs what is missing here:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "scripts/setup.sh installs them (sudo apt-get install openbox at-spi2-core dbus-x11 python3-pyatspi xdotool x11-utils)." >&2
  exit 1
fi

export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$here/$name.py" "$build"
