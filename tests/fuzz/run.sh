#!/usr/bin/env bash
# Fuzzes the phone-data readers with libFuzzer (needs clang) for SECONDS
# (default 300), starting from the saved inputs. An input that crashes is
# written to the current folder as crash-...: fix the reader, then add it to
# tests/fuzz/phonedata_inputs so that the test command replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# A build of its own with clang, every library instrumented for the fuzzer.
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" --target phonedata_fuzz
corpus="$(mktemp -d)"
cp "$root/tests/fuzz/phonedata_inputs/"* "$corpus/"
"$root/build-fuzz/tests/phonedata_fuzz" -max_total_time="${1:-300}" -max_len=16384 -timeout=10 "$corpus"
