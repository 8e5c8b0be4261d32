#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite: a normal build,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short bounded fuzz run of the file readers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"

bash scripts/setup.sh

echo "== build and test"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$JOBS"
ctest --test-dir build/release --output-on-failure -j "$JOBS"

echo "== build and test under sanitizers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON -DSF_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$JOBS"

echo "== fuzz the file readers"
bash scripts/fuzz.sh "${SF_FUZZ_SECONDS:-30}"
