#!/usr/bin/env bash
# Builds the project and prints the benchmark table (needs about 3 GiB of
# free space under /tmp for the 1 GiB files).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake_options=(-DQUORVEL_BENCHMARKS=ON)
source "$root/scripts/setup.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/bench/quorvel_bench"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/bench/phonedata_bench"
"$root/build/bench/reader_bench"
"$root/build/bench/smsd_bench"
"$root/build/bench/smsd_load_bench"
