#!/usr/bin/env bash
# Bounded fuzzing of every target in tests/fuzz, one after the other, each starting from its committed
# corpus (read only: new inputs go to a scratch folder). Prints, per target, the executions per second, the
# coverage reached (libFuzzer's edge and feature counts) and whether it found anything; a finding's input
# is kept in <build>/fuzz-findings/<target>/ (add it to the corpus once fixed).
#   bench/fuzz/run.sh [build-asan] [--seconds N] [target …]      (default 600 s per target)
# Needs the address,undefined build: bash scripts/sanitize.sh asan (or its ninja step).
set -uo pipefail
cd "$(dirname "$0")/../.."
build=build-asan
seconds=600
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    build*|/*) build=$1; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ "${#targets[@]}" -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" _fuzz.cpp)"); done
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The machine's load beside each figure: executions per second mean little without it.
printf '%-14s %8s %8s %8s %8s %7s %-15s %s\n' target seconds runs exec/s edges features 'load 1/5/15' result
for t in "${targets[@]}"; do
  program=$build/tests/fuzz/fuzz_$t
  [ -x "$program" ] || { echo "$t: $program is not built"; continue; }
  mkdir -p "$scratch/$t" "$build/fuzz-findings/$t"
  log=$scratch/$t.log
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz-findings/$t"/ "$scratch/$t" tests/fuzz/corpus/"$t" >"$log" 2>&1
  status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  edges=$(grep -oE 'cov: [0-9]+' "$log" | tail -n1 | grep -oE '[0-9]+')
  features=$(grep -oE 'ft: [0-9]+' "$log" | tail -n1 | grep -oE '[0-9]+')
  result="nothing found"
  [ "$status" -eq 0 ] || result="FOUND: $(ls "$build/fuzz-findings/$t" | head -n1) ($(grep -m1 -E 'ERROR|property broken|runtime error' "$log"))"
  rmdir "$build/fuzz-findings/$t" 2>/dev/null
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  printf '%-14s %8s %8s %8s %8s %7s %-15s %s\n' "$t" "$seconds" "${runs:-?}" "${speed:-?}" "${edges:-?}" "${features:-?}" "$load" "$result"
done
