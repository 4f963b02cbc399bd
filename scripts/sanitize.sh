#!/usr/bin/env bash
# Builds the C++ tests with clang under a sanitizer, in a build folder of its own, and runs them:
#   bash scripts/sanitize.sh asan   # AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/): every test
#                                   # program, and the fuzz targets replaying their corpora (tests/fuzz/)
#   bash scripts/sanitize.sh tsan   # ThreadSanitizer (build-tsan/): the test programs of the threaded units
# Any report fails the test that triggered it. Further arguments go to ctest, e.g. `-R Manifest` or `-L fuzz`.
# Neither build has the desktop backend or the benchmarks: no test program uses them. Both are test builds
# (LUNVAR_TEST_HOOK), like the normal test build, so that no test skips itself for want of one.
set -uo pipefail
cd "$(dirname "$0")/.."
kind=${1:-}
shift || true
case $kind in
  asan)
    dir=${ASAN_BUILD_DIR:-build-asan}
    settings=(-DLUNVAR_SANITIZE=address,undefined -DLUNVAR_FUZZ=ON -DLUNVAR_TEST_AREAS= -DLUNVAR_TEST_HOOK=ON)
    ;;
  tsan)
    dir=${TSAN_BUILD_DIR:-build-tsan}
    # Core supervision and watchdog, output reader, stray cores (core); transports (net); instance lock and
    # its hand-over (startup); update task, download and hasher (update); UYAP watcher (uyap); the stand-in
    # core's own tests come with it.
    settings=(-DLUNVAR_SANITIZE=thread -DLUNVAR_FUZZ=OFF "-DLUNVAR_TEST_AREAS=core;net;startup;update;uyap"
              -DLUNVAR_TEST_HOOK=ON)
    ;;
  *)
    echo "usage: $0 asan|tsan [ctest arguments]" >&2
    exit 2
    ;;
esac

suppressions=$PWD/tests/sanitizers
# Every report goes to a file of its own (<reports>/report.<pid>) as well as failing its program: a test that
# starts a program of ours (the stand-in core, the transfer helper) may read that program's failure as an
# expected one and never show its standard error, and such a report would otherwise be lost.
# The build folder may be given relative to the repository or as an absolute path.
reports=$(realpath -m "$dir")/sanitizer-reports
rm -rf "$reports" && mkdir -p "$reports"
log="log_path=$reports/report"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1:$log}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:$log}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions/lsan.supp:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$suppressions/tsan.supp:halt_on_error=1:second_deadlock_stack=1:$log}

started=$SECONDS
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNVAR_WITH_GTK=OFF \
  -DLUNVAR_BUILD_BENCH=OFF "${settings[@]}" >/dev/null || { echo "$kind: configure failed"; exit 1; }
ninja -C "$dir" -j"$(nproc)" || { echo "$kind: build failed"; exit 1; }
built=$SECONDS
echo "$kind: configure and build took $((built - started)) s"
ctest --test-dir "$dir" --output-on-failure -j1 --timeout 600 "$@"
status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  echo "$kind: sanitizer reports (each program's own, including programs the tests started):"
  for report in "$reports"/report.*; do
    echo "--- $report"
    cat "$report"
  done
  status=1
fi
echo "$kind: tests took $((SECONDS - built)) s"
exit $status
