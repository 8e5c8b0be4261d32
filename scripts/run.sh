#!/usr/bin/env bash
# Sets up the machine, builds the application and starts it; any arguments are files to open.
# SF_JOBS limits the build's parallel jobs (all cores by default).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
# Warnings stay warnings here: gcc's optimiser reports false ones that CI's builds never meet.
cmake -S "$ROOT" -B "$ROOT/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSF_WERROR=OFF \
  -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCHMARKS=OFF
cmake --build "$ROOT/build/run" --target tavirel -j "${SF_JOBS:-$(nproc)}"
exec "$ROOT/build/run/app/tavirel" "$@"
