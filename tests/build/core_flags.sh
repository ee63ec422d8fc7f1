#!/usr/bin/env bash
# The core library's compile flags keep widgets out: a source that includes a
# widget's header fails to build with them, and one with wx's base headers
# builds. Both probes take the core's own include paths, definitions and
# options (tests/CMakeLists.txt).
set -uo pipefail
build="$1"
if ! out=$(cmake --build "$build" --target core_base_probe 2>&1); then
  echo "$out"
  echo "FAIL: wx's base headers do not compile with the core's flags" >&2
  exit 1
fi
if out=$(cmake --build "$build" --target core_gui_probe 2>&1); then
  echo "FAIL: a widget's header compiled with the core's flags" >&2
  exit 1
fi
if ! grep -q 'wx-3\.2/wx/.*error' <<<"$out"; then
  echo "$out" | tail -20
  echo "FAIL: the probe failed, but not in a wx header" >&2
  exit 1
fi
echo "PASS: the core's flags refuse a widget's header and take wx's base headers"
