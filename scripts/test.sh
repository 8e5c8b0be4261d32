#!/usr/bin/env bash
# Sets up the machine, then runs every gate: the include layering, the format of the
# tracked sources, two whole builds and what runs in them, and a short bounded fuzz run.
# - gcc: every target (libraries, suites, benchmarks, tools) with warnings as errors, the
#   conversion core, the engine and the application instrumented for ThreadSanitizer; the app
#   suite, where their threads meet, runs under it.
# - clang: every target and the fuzz targets under AddressSanitizer and
#   UndefinedBehaviorSanitizer; every suite runs in it, the display cases under Xvfb.
# Two trees and no more: each compiles the whole tree once (in unity batches, with the Qt
# and test-framework headers precompiled), which is what keeps a run on two cores short.
# Everything runs on as many cores as the machine has. Warnings are errors in every build
# here; a user's build leaves them warnings.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"

# Each stage's name and length, printed as one table at the end (also when a stage fails).
STAGE_NAMES=()
STAGE_STARTS=()
stage() {
  STAGE_NAMES+=("$1")
  STAGE_STARTS+=("$SECONDS")
  echo "== $1 (at ${SECONDS}s)"
}
print_stage_table() {
  local status=$? i end
  echo
  echo "stage                                              seconds"
  for i in "${!STAGE_NAMES[@]}"; do
    end=$SECONDS
    if ((i + 1 < ${#STAGE_NAMES[@]})); then end=${STAGE_STARTS[i + 1]}; fi
    printf '%-50s %7d\n' "${STAGE_NAMES[i]}" $((end - STAGE_STARTS[i]))
  done
  printf '%-50s %7d\n' "whole run on $JOBS cores" "$SECONDS"
  return $status
}
trap print_stage_table EXIT

stage "set-up of the packages"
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
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 -r -P "$JOBS" -n 100 clang-format --dry-run --Werror

# Runs suites in shards, SHARD_SLOTS at a time: two and a half a core, since a shard of the app
# suite waits on timers, threads and time limits about half of its time under either checker,
# and a core left idle meanwhile is lost; beyond one and a half a core, only as many as the free
# memory holds at a gigabyte and a half a shard (a shard takes about one). Starting an
# instrumented process per test case would cost more than the cases. Every shard gets its
# own temporary folder, since shards of one suite run side by side. The biggest suite (by file
# size, the longest to run) goes first, cut into the given number of shards a core (its slowest
# cases cluster, and too few shards leave one core working alone for minutes at the end); the
# others, in half as many but at least one a core, fill in behind it. A shard is a process
# that analyses the shared real song anew, so shards are not free. Arguments: shards a core,
# then the suites; the environment names the sanitizer options. LEAD_CASES, when set, are cases
# of the first suite long enough to hold a stage's end alone: they run first, as a job of their
# own, beside the shards (whose SUITE_FILTER must leave them out).
LOGS="$(mktemp -d)"
SHARD_SLOTS=$((JOBS + (JOBS + 1) / 2))
MEMORY_SLOTS=$(awk '/^MemAvailable:/ { print int($2 / 1572864) }' /proc/meminfo)
if ((MEMORY_SLOTS > SHARD_SLOTS)); then
  SHARD_SLOTS=$((MEMORY_SLOTS < (5 * JOBS + 1) / 2 ? MEMORY_SLOTS : (5 * JOBS + 1) / 2))
fi
# Cases that need a real display (ctest label xvfb) run in their own stage; the stress of the
# threads' lock order runs where its reports come from, under ThreadSanitizer. SUITE_FILTER,
# set by each stage, is the cases its suites run.
DISPLAY_CASES="WidgetScreens*:SceneScreens*"
# Of those, the cases where placement and the keyboard's owner matter, as on a user's desktop:
# they run with a window manager.
DESKTOP_CASES="SceneScreensDesktop*"
THREAD_STRESS_CASES="LockOrderStress*"
# A shard still running after SHARD_LIMIT is taken for hung and stopped: it fails with its
# name, its log and the way to run it alone, long before CI's own limit would cut the whole
# run short with neither. Measured four jobs at a time on a machine loaded up to four times
# over its cores, the longest job, the lock-order stress under ThreadSanitizer, took 10
# minutes, the longest shard 7 there and 3 under the other sanitizers; a desktop shard of the
# display stage takes a few minutes with the others beside it: twice the longest
# leaves room, and a hang in the last stage still fails well inside CI's 90 minutes.
SHARD_LIMIT="${SF_SHARD_LIMIT:-20m}"
# SHARD_ON, when set, is the command a shard's suite runs under (its own display, say).
run_shard() {
  local suite="$1" index="$2" shards="$3" filter="$SUITE_FILTER" log tmp status
  if [ "$index" = lead ]; then filter="$LEAD_CASES"; index=0; shards=1; fi
  log="$LOGS/$(basename "$(dirname "$suite")")-$(basename "$suite")-$2.log"
  tmp="$(mktemp -d)"
  # shellcheck disable=SC2086 # SHARD_ON is a command and its words
  if TMPDIR="$tmp" TEST_TMPDIR="$tmp" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$index" \
    timeout --kill-after=30s "$SHARD_LIMIT" ${SHARD_ON:-} \
    "$suite" --gtest_brief=1 --gtest_filter="$filter" > "$log" 2>&1; then
    echo "-- $suite shard $2 passed at $(($(date +%s) - RUN_START))s"
  else
    status=$?
    # 124: the TERM at the limit ended the shard; 137: the KILL half a minute later had to.
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
      echo "-- $suite shard $2 FAILED: still running after $SHARD_LIMIT, stopped; alone it runs as"
      echo "   GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index ${SHARD_ON:+$SHARD_ON }$suite --gtest_filter='$filter'"
    else
      echo "-- $suite shard $2 FAILED:"
    fi
    cat "$log"; rm -rf "$tmp"; return 1
  fi
  rm -rf "$tmp"
}
run_suites() {
  local shards=$(($1 * JOBS)) rest=$(($1 * JOBS / 2 > JOBS ? $1 * JOBS / 2 : JOBS)) suite i
  shift
  {
    if [ -n "${LEAD_CASES:-}" ]; then echo "$(ls -S "$@" | head -n 1) lead 1"; fi
    for suite in $(ls -S "$@"); do
      for ((i = 0; i < shards; i++)); do echo "$suite $i $shards"; done
      shards=$rest
    done
  } | xargs -P "$SHARD_SLOTS" -L 1 bash -c 'run_shard "$0" "$1" "$2"'
}
export -f run_shard
# A shard's own shell counts its SECONDS from its start: the run's start is passed on instead.
RUN_START=$(($(date +%s) - SECONDS))
export LOGS RUN_START SHARD_LIMIT

# Both trees link with lld: the default linker took three times as long over each suite's and
# fuzz target's objects.
FAST_LINKER="-fuse-ld=lld"
# The address checker takes a stack trace at every allocation and free for its reports; eight
# frames name the code that allocated, and the cases run a twentieth faster than with thirty.
ASAN_RUN_OPTIONS="detect_leaks=1:malloc_context_size=8"

stage "every target with gcc"
# -O1 keeps gcc's flow-based warnings at about half the compile time of -O3; this build is
# for the second compiler's verdict and the thread checks, not for speed. The benchmarks
# are only compiled, so that one that no longer builds is caught; CI never times them.
CXX=g++ CC=gcc cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=Release -DSF_WERROR=ON \
  -DCMAKE_EXE_LINKER_FLAGS="$FAST_LINKER" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DSF_TSAN=ON -DSF_BUILD_BENCHMARKS=ON
cmake --build build/gcc -j "$JOBS"

stage "app suite under ThreadSanitizer"
# The app suite holds the device, playback and shell tests: the threads this stage is for.
# The views' suite runs on the window's thread alone; the other build runs it.
# The lock-order stress is its longest case by far and leads.
LEAD_CASES="$THREAD_STRESS_CASES" SUITE_FILTER="-$DISPLAY_CASES:$THREAD_STRESS_CASES" \
  TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/scripts/tsan.supp" \
  run_suites 4 build/gcc/tests/app/app_tests

stage "every target with clang under sanitizers"
# Optimised, with line tables: the suites run several times faster than unoptimised. At -O2
# the libraries compile a twelfth slower than at -O1, which with the raised inlining limit
# inlines nearly as much, and the cases, most of their time in the libraries, run a twentieth
# faster. The suites' own code builds unoptimised all the same.
CXX=clang++ CC=clang cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXE_LINKER_FLAGS="$FAST_LINKER" \
  -DSF_SANITIZE=ON -DSF_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O2 -gline-tables-only" \
  -DSF_BUILD_FUZZERS=ON -DSF_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$JOBS"

stage "every suite under sanitizers"
SUITE_FILTER="-$DISPLAY_CASES:$THREAD_STRESS_CASES" ASAN_OPTIONS="$ASAN_RUN_OPTIONS" \
  UBSAN_OPTIONS=print_stacktrace=1 run_suites 4 $(find build/sanitize/tests -name '*_tests' -type f -executable)

stage "display-bound cases under Xvfb"
# The cases of ctest's label xvfb, in shards of their suites, each on an X server of its own: a
# process per case would analyse the shared song once for each, and a shard's windows lie over
# no other's.
# clang 14's leak checker misreads glibc 2.36's dynamic TLS of the LLVM library that Mesa's
# software renderer loads once a second window draws, and crashes at exit in a few runs out of
# a hundred. Loaded at the start, the library's TLS is static and is read right.
GL_LLVM=$(ldd /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so 2> /dev/null | awk '/libLLVM/ { print $3 }' || true)
ON_DISPLAY="bash scripts/with-own-display.sh"
IN_SUITE="env QT_QPA_PLATFORM=xcb LD_PRELOAD=$GL_LLVM"
SHARD_ON="$ON_DISPLAY $IN_SUITE" SUITE_FILTER="$DISPLAY_CASES-$DESKTOP_CASES" \
  ASAN_OPTIONS="$ASAN_RUN_OPTIONS" run_suites 1 build/sanitize/tests/app/app_tests \
  build/sanitize/tests/app/app_views_tests build/sanitize/tests/qml/qml_tests
# The desktop is a common one, 1920 x 1080, with room beside the edit screen for the separate
# windows' places. Its window manager gives the keyboard to the newest window of any process on
# its display, so each shard has a display and a manager of its own, as if it ran alone. Four
# shards a core, the cases taking from one second to a quarter of a minute: with four in all,
# three ran at a time and the fourth alone for minutes, the other core idle. These cases are
# there for the manager, the windows' places and the keyboard's owner: they draw with Qt Quick's
# software renderer, which the application offers where there is no GL, since the GL
# rasteriser's threads took a quarter of their time; the cases above draw with GL.
SHARD_ON="$ON_DISPLAY bash scripts/with-window-manager.sh $IN_SUITE QT_QUICK_BACKEND=software" \
  XVFB_ARGS="-screen 0 1920x1080x24" SUITE_FILTER="$DESKTOP_CASES" ASAN_OPTIONS="$ASAN_RUN_OPTIONS" \
  run_suites 4 build/sanitize/tests/qml/qml_tests

stage "fuzz the file readers"
SF_FUZZ_BUILD=build/sanitize bash scripts/fuzz.sh "${SF_FUZZ_SECONDS:-8}"
