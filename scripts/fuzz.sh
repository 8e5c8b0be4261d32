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

# The targets run side by side, one per core; each one's log is printed whole
# when it fails, else only its closing statistics. The logs and each target's
# temporary folder live in one folder of this run, removed however it ends: a
# target that crashes or hangs leaves its files there, not in the system's.
RUN_TMP="$(mktemp -d)"
trap 'rm -rf "$RUN_TMP"' EXIT
LOGS="$RUN_TMP/logs"
mkdir "$LOGS"
# A target's fuzz/<name>.options may raise its input length (max_len = N) to its reader's own
# bound, and fuzz/seeds/<name>.py writes seeds too large to keep, into a folder of this run.
fuzz_one() {
  local target="$1" name corpus log max_len seeds
  name="$(basename "$target")"
  corpus="$BUILD/corpus/$name"
  log="$LOGS/$name.log"
  mkdir -p "$corpus" "$RUN_TMP/$name"
  max_len="$(sed -n 's/^max_len *= *\([0-9]*\)$/\1/p' "fuzz/$name.options" 2>/dev/null || true)"
  seeds=()
  if [ -f "fuzz/seeds/$name.py" ]; then
    python3 "fuzz/seeds/$name.py" "$RUN_TMP/$name-seeds"
    seeds=("$RUN_TMP/$name-seeds")
  fi
  if TMPDIR="$RUN_TMP/$name" "$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -max_len="${max_len:-65536}" -print_final_stats=1 "$corpus" tests/data \
    "${seeds[@]}" > "$log" 2>&1; then
    echo "-- $name for ${SECONDS_EACH}s: $(grep -m1 stat::number_of_executed_units "$log")"
  else
    echo "-- $name FAILED:"; cat "$log"; return 1
  fi
}
export -f fuzz_one
export BUILD LOGS RUN_TMP SECONDS_EACH
targets="$(find "$BUILD"/fuzz/ -maxdepth 1 -name 'fuzz_*' -type f -executable | sort)"
[ -n "$targets" ] || { echo "no fuzz targets in $BUILD/fuzz"; exit 1; }
echo "$targets" | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one "$0"' {}
