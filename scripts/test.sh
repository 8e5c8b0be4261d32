#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite: a normal build
# under ctest, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short bounded fuzz run of the file readers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"
stage() { echo "== $1 (at ${SECONDS}s)"; }

bash scripts/setup.sh

stage "layering of includes"
python3 scripts/check-layering.py

stage "build and test"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$JOBS"
ctest --test-dir build/release --output-on-failure -j "$JOBS"

stage "build and test under sanitizers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON \
  -DSF_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$JOBS"
# Each test executable runs whole here: starting an instrumented process per test
# case would cost more than the cases themselves.
for suite in $(find build/sanitize/tests -name '*_tests' -type f -executable | sort); do
  echo "-- $suite"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$suite" --gtest_brief=1
done

stage "fuzz the file readers"
bash scripts/fuzz.sh "${SF_FUZZ_SECONDS:-20}"
stage "done"
