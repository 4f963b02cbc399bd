#!/usr/bin/env bash
# Runs the start-up benchmark in a private network namespace, so the lock port 8891 it holds collides with
# no shell or test running on the machine.   bench/foundation/second_start.sh [build dir] [--runs N]
set -euo pipefail
build="${1:-build}"
shift || true
if [ -z "${LUNVAR_BENCH_INSIDE:-}" ]; then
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
