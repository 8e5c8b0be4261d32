#!/usr/bin/env bash
# Sets up the machine, then runs every gate: the include layering, the format of
# the tracked sources, a gcc build of the libraries and benchmarks, one clang build of the whole
# tree under AddressSanitizer and UndefinedBehaviorSanitizer (tests and fuzz
# targets alike), the test suites in it, the app tests under ThreadSanitizer, and
# a short bounded fuzz run.
# The test tree is built once, in the clang build: a second full build would
# double the time on the 2-core CI machine. Warnings are errors in every build here
# (a user's build leaves them warnings); the gcc build compiles the benchmarks too.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"
stage() { echo "== $1 (at ${SECONDS}s)"; }

bash scripts/setup.sh

stage "layering of includes"
python3 scripts/check-layering.py
# The check must also fail: a wrong-way include planted in each folder below is caught.
while read -r folder include; do
  probe="$folder/layeringProbe.h"
  echo "#include \"$include\"" > "$probe"
  if python3 scripts/check-layering.py > /dev/null; then
    rm -f "$probe"
    echo "layering: the check let a wrong-way include from $folder pass"; exit 1
  fi
  rm -f "$probe"
done <<'PROBES'
core/model core/project/CSecInfo.h
app/device app/playback/SmfPlayer.h
synth/effect synth/core/sutg.h
PROBES

stage "format of the tracked sources"
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 -r clang-format --dry-run --Werror

stage "libraries and benchmarks with gcc"
# -O1 keeps gcc's flow-based warnings at about half the compile time of -O3; this
# build is for the second compiler's verdict, not for speed. The benchmarks are only
# compiled here, so that one that no longer builds is caught; they are never run in CI.
CXX=g++ cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSF_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCHMARKS=ON
cmake --build build/release -j "$JOBS"

stage "whole tree with clang under sanitizers"
# -O1 with line tables: the sanitizers' own advice. It compiles a little slower than an
# unoptimised build with full debug information, and the suites run several times faster.
CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSF_SANITIZE=ON -DSF_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DSF_BUILD_FUZZERS=ON -DSF_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$JOBS"

stage "test suites under sanitizers"
# Each suite runs whole in a few shards, as many at a time as there are cores:
# starting an instrumented process per test case would cost more than the cases.
# Every shard gets its own temporary folder, since shards of one suite run side by
# side. The biggest suite (by file size, the longest to run) goes first so that the
# small ones fill in behind it.
SHARDS=4
LOGS="$(mktemp -d)"
# Cases that need a real display (ctest label xvfb) run in their own stage below.
DISPLAY_CASES="WidgetScreens*:SceneScreens*"
run_shard() {
  local suite="$1" index="$2" log tmp
  log="$LOGS/$(basename "$suite")-$index.log"
  tmp="$(mktemp -d)"
  if TMPDIR="$tmp" TEST_TMPDIR="$tmp" GTEST_TOTAL_SHARDS="$SHARDS" GTEST_SHARD_INDEX="$index" \
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$suite" --gtest_brief=1 \
    --gtest_filter="-$DISPLAY_CASES" > "$log" 2>&1; then
    echo "-- $suite shard $index passed in ${SECONDS}s"
  else
    echo "-- $suite shard $index FAILED:"; cat "$log"; rm -rf "$tmp"; return 1
  fi
  rm -rf "$tmp"
}
export -f run_shard
export LOGS SHARDS DISPLAY_CASES
suites="$(find build/sanitize/tests -name '*_tests' -type f -executable -printf '%s %p\n' |
  sort -rn | cut -d' ' -f2)"
for suite in $suites; do
  for ((i = 0; i < SHARDS; i++)); do echo "$suite $i"; done
done | xargs -P "$JOBS" -L 1 bash -c 'run_shard "$0" "$1"'

stage "display-bound cases under Xvfb"
xvfb-run -a env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build/sanitize -L xvfb --output-on-failure

stage "app tests under ThreadSanitizer"
# Only the app suite: its device and playback threads are what this stage is for. Built
# with clang, whose ThreadSanitizer build of Qt's shared pointers compiles without warnings,
# at -O1 with line tables only: enough for the reports, and the cheapest build on CI.
CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSF_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DSF_TSAN=ON -DSF_BUILD_BENCHMARKS=OFF
cmake --build build/tsan -j "$JOBS" --target app_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/scripts/tsan.supp" \
  build/tsan/tests/app/app_tests --gtest_brief=1 --gtest_filter="-$DISPLAY_CASES"

stage "fuzz the file readers"
SF_FUZZ_BUILD=build/sanitize bash scripts/fuzz.sh "${SF_FUZZ_SECONDS:-8}"
stage "done"
