#!/usr/bin/env bash
# Installs everything, builds (compiler warnings are errors), and runs every test: the C++ tests (CTest), the
# same under AddressSanitizer + UndefinedBehaviorSanitizer with the fuzz corpora replayed, the threaded units'
# tests under ThreadSanitizer, the page and reader tests in Chromium, the end-to-end tests of the real shell
# under Xvfb, clang-tidy and ESLint. Prints the time of each stage and one closing line with the totals.
#
# LUNVAR_CHECKS names the stages to run, of
#   cpp asan tsan pages reader e2e tidy eslint
# e.g. LUNVAR_CHECKS="tidy" runs the build and clang-tidy alone. The default is all of them.
#
# The sanitizer suites and clang-tidy spend processor time; the browser and end-to-end tests mostly wait on
# the browser. So the first three run in the background at a lower priority while the others run, with
# their output kept in files and printed, in the same form, once the foreground stages are done.
# LUNVAR_OVERLAP=0 runs every stage one after the other instead.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
# The tests build in a folder of their own: their build has the test hook (update feed and key from the
# environment), which must never linger in the CMake cache of build/, where releases are made.
BUILD_DIR=${BUILD_DIR:-build-test}
export BUILD_DIR
# ccache (when installed; the build uses it by itself) keys its entries on paths relative to the clone, so
# a clone anywhere on the machine reuses what an earlier run compiled.
export CCACHE_BASEDIR=$PWD
CHECKS=" ${LUNVAR_CHECKS-cpp asan tsan pages reader e2e tidy eslint} "
OVERLAP=${LUNVAR_OVERLAP:-1}
# How much lower the background stages run: the foreground ones (a browser waiting on timers, the real
# shell's 6-second safety net in the end-to-end tests) get the processor first.
BACKGROUND_NICENESS=10
# The C++ tests run two at a time: most of them wait on a process, a socket or a thread more than they
# compute, and each takes its ports from tests/shell/reserved_port.h, so two never collide.
CTEST_JOBS=2
# A browser test file that hangs fails after this long instead of holding the whole run (Node's test runner
# limits each file as a whole, not each test in it). Four of the reader's longest files (deep scans, grid
# data, start-up timers) took eight minutes together on a 2-core machine loaded ten times over.
BROWSER_FILE_LIMIT_MS=600000
# The compilers the run pins (scripts/install-deps.sh installs them): the build's, and clang for the
# sanitizer builds and clang-tidy.
export CC=${CC:-gcc-12} CXX=${CXX:-g++-12}

chosen() { [[ $CHECKS == *" $1 "* ]]; }

run_start=$SECONDS
times=()
stage_start=$SECONDS
stage_done() {  # records how long the stage that just ended took
  times+=("$1: $((SECONDS - stage_start)) s")
  stage_start=$SECONDS
}

bash scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }
stage_done "dependencies"
# ccache's folder is kept between runs where the machine keeps the home folder, one per pair of compiler
# versions: a new compiler starts a folder of its own instead of filling the old one with entries nothing
# reads again.
if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DIR:-}" ]; then
  CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/ccache-lunvar/$CXX-$("$CXX" -dumpfullversion)-clang-$(clang++-14 -dumpversion)"
  export CCACHE_DIR
fi
# The end-to-end tests drive the shell through its test hook, which only such a build has.
bash scripts/build.sh -DLUNVAR_TEST_HOOK=ON -DLUNVAR_WARNINGS_AS_ERRORS=ON || { echo "build failed"; exit 1; }
stage_done "build"

passed=0
failed=0
status=0
summary=$(mktemp)
background=$(mktemp -d)
background_pid=
cleanup() {
  # An interrupted run takes its background stages (their own process group) down with it.
  [ -n "$background_pid" ] && kill -- "-$background_pid" 2>/dev/null
  rm -rf "$summary" "$background"
}
trap cleanup EXIT

count_ctest() {  # "100% tests passed, 0 tests failed out of 41"
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
}

count_node() {  # "# pass 12" / "# fail 0"
  local p f
  p=$(grep -E '^# pass [0-9]+' "$1" | tail -n1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$1" | tail -n1 | awk '{print $3}')
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
}

# The stages that may run in the background, in their order. Each writes <name>.log, <name>.status and
# <name>.seconds into $background.
background_stages=()
for name in asan tsan tidy; do
  chosen "$name" && background_stages+=("$name")
done
run_background_stage() {
  local name=$1 start=$SECONDS
  case $name in
    asan | tsan) bash scripts/sanitize.sh "$name" ;;
    tidy) bash scripts/lint.sh tidy ;;
  esac >"$background/$name.log" 2>&1 </dev/null
  echo $? >"$background/$name.status"
  echo $((SECONDS - start)) >"$background/$name.seconds"
}
start_background() {
  [ "${#background_stages[@]}" -gt 0 ] || return 0
  set -m  # a process group of its own, so that cleanup can end all of it
  (
    renice -n "$BACKGROUND_NICENESS" -p "$BASHPID" >/dev/null
    for name in "${background_stages[@]}"; do run_background_stage "$name"; done
  ) &
  background_pid=$!
  set +m
}
finish_background() {  # waits for the background stages, then reports each as if it had run here
  [ -n "$background_pid" ] || return 0
  wait "$background_pid"
  background_pid=
  if [ "$OVERLAP" = 1 ]; then
    stage_done "waiting for the background stages"
  else
    stage_start=$SECONDS
  fi
  local name seconds
  for name in "${background_stages[@]}"; do
    seconds=$(cat "$background/$name.seconds" 2>/dev/null || echo "?")
    case $name in
      asan | tsan)
        echo "== C++ tests under $name"
        cat "$background/$name.log"
        if [ "$(cat "$background/$name.status" 2>/dev/null)" != 0 ]; then
          status=1
          # the build itself failed: no CTest totals to count
          grep -qE 'tests passed, [0-9]+ tests? failed' "$background/$name.log" || failed=$((failed + 1))
        fi
        count_ctest "$background/$name.log"
        times+=("C++ tests under $name (build and run$1): $seconds s")
        ;;
      tidy)
        echo "== static check: tidy"
        cat "$background/$name.log"
        if [ "$(cat "$background/$name.status" 2>/dev/null)" = 0 ]; then
          passed=$((passed + 1))
        else
          failed=$((failed + 1))
          status=1
        fi
        times+=("static check: tidy$1: $seconds s")
        ;;
    esac
  done
}

if [ "$OVERLAP" = 1 ]; then
  start_background
fi

if chosen cpp; then
  echo "== C++ tests"
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$CTEST_JOBS" --timeout 600 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_ctest "$summary"
  stage_done "C++ tests"
fi

for suite in pages reader; do
  chosen "$suite" && [ -d "tests/$suite" ] || continue
  echo "== browser tests: tests/$suite"
  node --test --test-concurrency=1 --test-timeout="$BROWSER_FILE_LIMIT_MS" --test-reporter=tap "tests/$suite"/ 2>&1 |
    tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
  stage_done "browser tests: tests/$suite"
done

if chosen e2e && [ -x tests/e2e/run.sh ]; then
  echo "== end-to-end tests under Xvfb"
  bash tests/e2e/run.sh 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
  stage_done "end-to-end tests"
fi

if chosen eslint; then
  echo "== static check: eslint"
  if bash scripts/lint.sh eslint; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    status=1
  fi
  stage_done "static check: eslint"
fi

if [ "$OVERLAP" = 1 ]; then
  finish_background ", in the background"
else
  start_background
  finish_background ""
fi

echo
printf '%s\n' "${times[@]}"
echo "whole run: $((SECONDS - run_start)) s"
[ "$failed" -eq 0 ] || status=1
echo
echo "tests: $passed passed, $failed failed"
exit "$status"
