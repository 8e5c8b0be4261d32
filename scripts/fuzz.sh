#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time; any crash, hang, leak or
# sanitizer report fails the run. The targets come from SF_FUZZ_BUILD when it
# names a build that has them (CI reuses its sanitizer build), else this script
# builds them with clang in build/fuzz.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SECONDS_EACH="${1:-30}"
BUILD="${SF_FUZZ_BUILD:-}"

if [ -z "$BUILD" ]; then
  BUILD=build/fuzz
  CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSF_BUILD_FUZZERS=ON -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCHMARKS=OFF
  cmake --build "$BUILD" -j "$(nproc)" --target fuzzers
fi

for target in "$BUILD"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  seeds=("tests/data")
  echo "-- $name for ${SECONDS_EACH}s"
  "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$corpus" "${seeds[@]}"
done
