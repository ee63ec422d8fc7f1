#!/usr/bin/env bash
# Checks of the installed program and its package: check.sh CHECK BUILD_DIR
set -euo pipefail
check=$1
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expected_files() {
  printf '%s\n' \
    bin/quorvel \
    bin/quorvel-demo \
    libexec/quorvel/gammu \
    libexec/quorvel/gammu-detect \
    libexec/quorvel/quorvel-start \
    libexec/quorvel/quorvel-store.so \
    libexec/quorvel/quorvel-wait-report.so \
    share/applications/org.example.quorvel.demo.desktop \
    share/applications/org.example.quorvel.desktop \
    share/icons/hicolor/scalable/apps/org.example.quorvel.svg \
    share/locale/cs/LC_MESSAGES/quorvel.mo \
    share/locale/de/LC_MESSAGES/quorvel.mo \
    share/locale/es/LC_MESSAGES/quorvel.mo \
    share/locale/fr/LC_MESSAGES/quorvel.mo \
    share/man/man1/quorvel.1 \
    share/metainfo/org.example.quorvel.metainfo.xml
}

stage() {
  cmake --install "$build" --prefix "$tmp/stage" >/dev/null
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case "$check" in
  files)
    stage
    diff <(expected_files) <(cd "$tmp/stage" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) ||
      fail "the staged install holds other files than expected"
    [ -x "$tmp/stage/libexec/quorvel/gammu" ] || fail "simulator not executable"
    [ ! -e "$tmp/stage/bin/gammu" ] || fail "the simulator must not be installed as gammu on PATH"
    [ "$(readlink "$tmp/stage/libexec/quorvel/gammu-detect")" = gammu ] ||
      fail "gammu-detect is not the link to the simulator beside it"
    PHONESIM_STATE="$tmp/phone" "$tmp/stage/libexec/quorvel/gammu-detect" | grep -q '^\[gammu\]$' ||
      fail "the installed gammu-detect lists no device"
    ;;
  desktop)
    stage
    desktop-file-validate "$tmp"/stage/share/applications/*.desktop
    metainfo="$tmp/stage/share/metainfo/org.example.quorvel.metainfo.xml"
    appstreamcli validate --pedantic --no-net "$metainfo"
    ! grep -q '<developer_name>' "$metainfo" || fail "the metainfo names its developer the deprecated way"
    # Every screenshot is one of the project's own pictures.
    shots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's|<image>.*/docs/\(.*\)</image>|\1|')
    [ -n "$shots" ] || fail "the metainfo shows no screenshot"
    for shot in $shots; do
      [ -f "$(dirname "$0")/../../docs/$shot" ] || fail "screenshot $shot is not in docs/"
    done
    # The desktop finds the window's desktop file by its class (X11) and app id (Wayland).
    grep -qx 'StartupWMClass=org.example.quorvel' "$tmp/stage/share/applications/org.example.quorvel.desktop" ||
      fail "the desktop file does not name the window's class"
    ;;
  deb)
    (cd "$build" && cpack -G DEB >/dev/null)
    deb=$(ls "$build"/quorvel_*_*.deb | head -1)
    [ -n "$deb" ] || fail "no package built"
    diff <(expected_files | sed 's|^|usr/|' | sort) \
         <(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort) ||
      fail "the package holds other files than expected"
    for tool in gammu gammu-smsd libdbd-sqlite3; do
      dpkg-deb -f "$deb" Recommends | tr -d ' ' | tr ',' '\n' | grep -qx "$tool" || fail "$tool is not recommended"
    done
    dpkg-deb -f "$deb" Depends | grep -q libwxgtk3.2 || fail "shared-library dependencies missing"
    # Only the database support module needs these: the package brings them all the same.
    for library in libpq5 libsqlite3-0; do
      dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' '\n' | grep -q "^$library\((\|\$\)" ||
        fail "$library is not a dependency"
    done
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/org.example.quorvel.desktop |
      grep -qx 'Exec=/usr/libexec/quorvel/quorvel-start' || fail "launcher does not name the installed command"
    ;;
  launchers)
    # Each launcher's command starts the program in its own working folder.
    stage
    for entry in org.example.quorvel org.example.quorvel.demo; do
      command=$(sed -n 's/^Exec=//p' "$tmp/stage/share/applications/$entry.desktop")
      folder=quorvel-work
      path="$PATH"
      if [ "$entry" = org.example.quorvel.demo ]; then
        folder=quorvel-demo
      else
        path="$build/phonesim/bin:$PATH"  # the main launcher uses whatever gammu is on PATH
      fi
      home="$tmp/home-$folder"
      mkdir -p "$home"
      HOME="$home" PATH="$path" PHONESIM_STATE="$home/phone" "$command" &
      pid=$!
      for _ in $(seq 100); do
        [ -s "$home/$folder/gammu.tmp" ] && break
        sleep 0.1
      done
      [ -s "$home/$folder/gammu.tmp" ] || { kill "$pid" 2>/dev/null; fail "$entry: no gammu.tmp in ~/$folder"; }
      grep -q "phone simulator" "$home/$folder/gammu.tmp" || { kill "$pid"; fail "$entry: not the simulator's answer"; }
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
