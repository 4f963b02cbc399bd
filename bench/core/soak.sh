#!/usr/bin/env bash
# Soak of the core supervision with real processes and real time (see core_soak_bench.cpp), plus a check
# from outside once the shell process has gone: no copy of the core it ran may still be alive.
# Usage: bench/core/soak.sh [build dir] [core_soak_bench options…]   e.g. soak.sh /work/build --hiz 1
set -uo pipefail
build="${1:-build}"
shift || true
log="${SOAK_LOG:-/tmp/lunvar-soak.log}"  # the shell log lines of the run
"$build/bench/core_soak_bench" "$@" 2>"$log"
rc=$?
left=0
for exe in /proc/[0-9]*/exe; do
  target=$(readlink "$exe" 2>/dev/null) || continue
  case "$target" in /tmp/lunvar-core-bench-*/bin/mrv-kasa-core*) left=$((left + 1)) ;; esac
done
echo "cores alive after the shell process ended: $left"
[ "$rc" -eq 0 ] && [ "$left" -eq 0 ]
