#!/usr/bin/env bash
# Builds the bare baseline window and runs the desktop benchmark against the shell of LUNVAR_BUILD (configured
# with -DLUNVAR_TEST_HOOK=ON), in a private network namespace on a virtual X server.
#
#   LUNVAR_BUILD=/path/to/build bench/desktop/run.sh        (BENCH_ROUNDS=5 BENCH_SETTLE_MS=3000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
export LUNVAR_BUILD=${LUNVAR_BUILD:-$repo/build}

if [ -z "${LUNVAR_BENCH_INSIDE:-}" ]; then
  export LUNVAR_BENCH_INSIDE=1
  if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$0" "$@"
  fi
fi
ip link set lo up 2>/dev/null || true

out="$LUNVAR_BUILD/bench-desktop"
mkdir -p "$out"
cc -O2 -o "$out/baseline" "$here/baseline.c" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
export BENCH_BASELINE="$out/baseline"
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- node "$here/bench.js"
