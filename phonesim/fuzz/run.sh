#!/usr/bin/env bash
# Fuzzes the simulator's readers with libFuzzer (needs clang) for SECONDS
# (default 300), starting from the saved inputs. An input that crashes is
# written to the current folder as crash-...: fix the reader, then add it to
# phonesim/fuzz/inputs so that the test command replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake --build "$root/build" --target phonesim_fuzz
corpus="$(mktemp -d)"
cp "$root/phonesim/fuzz/inputs/"* "$corpus/"
"$root/build/phonesim/phonesim_fuzz" -max_total_time="${1:-300}" -max_len=8192 -timeout=10 "$corpus"
