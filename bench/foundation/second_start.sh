#!/usr/bin/env bash
# Brings the start-up benchmark and the shell of the build folder up to date (builds the folder first when it
# has no build) and runs the benchmark in a private network namespace, so the lock port 8891 it holds
# collides with no shell or test running on the machine. It prints the second start against the
# connect-only program and their ratio.   bench/foundation/second_start.sh [build dir] [--runs N]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$repo/build}"
shift || true
if [ -z "${LUNVAR_BENCH_INSIDE:-}" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    BUILD_DIR="$build" bash "$repo/scripts/build.sh"
  else
    ninja -C "$build" startup_bench lock_connect morvena-lunvar
  fi
  export LUNVAR_BENCH_INSIDE=1
  if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n "$0" "$build" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$0" "$build" "$@"
  fi
  echo "second_start.sh: no private network namespace here; port 8891 is shared with the machine" >&2
fi
ip link set lo up 2>/dev/null || true
exec "$build/bench/startup_bench" "$@"
