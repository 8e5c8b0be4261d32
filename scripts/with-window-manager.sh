#!/usr/bin/env bash
# Runs a command on the current X display with a window manager (openbox) managing it, as a
# user's desktop does: it frames windows and gives a newly shown one the keyboard.
set -euo pipefail
ready="$(mktemp -u)"
openbox --startup "touch $ready" > /dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2> /dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 100); do
  [ -e "$ready" ] && break
  kill -0 "$manager" 2> /dev/null || { echo "the window manager did not start"; exit 1; }
  sleep 0.1
done
[ -e "$ready" ] || { echo "the window manager did not start in 10 s"; exit 1; }
"$@"
