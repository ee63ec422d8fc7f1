#!/usr/bin/env bash
# Installs what the build needs when it is missing, then configures and
# builds into build/. Sourced by run.sh, test.sh and bench/run.sh; a caller that needs only
# some targets names them in build_targets (an array) before sourcing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libical-dev libgtest-dev gammu libgammu-i18n
          locales gettext clang-format xvfb xauth xdotool imagemagick desktop-file-utils appstream dpkg-dev
          busybox-static strace gammu-smsd libdbd-sqlite3 sqlite3 libsqlite3-dev libpq-dev postgresql dbus-daemon at-spi2-core python3-pyatspi openbox dbus-x11 x11-utils libicu-dev
          weston libxml2-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A caller adds options of its own in cmake_options (an array).
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${cmake_options[@]+"${cmake_options[@]}"} >/dev/null
if [ -n "${build_targets+set}" ] && ((${#build_targets[@]})); then
  cmake --build "$root/build" -j"$(nproc)" --target "${build_targets[@]}"
else
  cmake --build "$root/build" -j"$(nproc)"
fi
