#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, stopped when the command ends. The server
# picks a free display number itself and says it once it takes connections, so any number of
# these run side by side, where xvfb-run's -a could hand two of them the same number.
# XVFB_ARGS are the server's arguments (xvfb-run's own screen, 1280 x 1024, by default).
set -euo pipefail
number="$(mktemp)"
# shellcheck disable=SC2086 # the arguments are words of their own
Xvfb -displayfd 3 -nolisten tcp ${XVFB_ARGS:--screen 0 1280x1024x24} 3> "$number" \
  2> "$number.log" &
server=$!
trap 'kill "$server" 2> /dev/null || true; rm -f "$number" "$number.log"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  kill -0 "$server" 2> /dev/null || { echo "the X server did not start:"; cat "$number.log"; exit 1; }
  sleep 0.1
done
[ -s "$number" ] || { echo "the X server did not start in 10 s"; exit 1; }
DISPLAY=":$(cat "$number")" "$@"
