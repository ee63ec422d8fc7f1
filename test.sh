#!/usr/bin/env bash
# Builds Quorvel if needed and runs every test; GUI tests need a display,
# so everything runs under a virtual X server. The sources must be laid out
# as .clang-format says, and the build treats warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmake_options=(-DQUORVEL_WERROR=ON)
source "$root/scripts/setup.sh"

cd "$root"
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --style=file --dry-run 2>&1 | grep -c 'warning:' || true)
if [ "$unformatted" != 0 ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --style=file --dry-run 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u
  echo "These files differ from .clang-format (clang-format -i --style=file FILE)." >&2
  exit 1
fi

cd "$root/build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
