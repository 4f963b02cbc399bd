#!/usr/bin/env bash
# Installs everything, builds, and runs every test: the C++ tests (CTest), the same under AddressSanitizer +
# UndefinedBehaviorSanitizer with the fuzz corpora replayed, the threaded units' tests under
# ThreadSanitizer, the page and reader tests in Chromium, the end-to-end tests of the real shell under Xvfb,
# then clang-tidy and ESLint. Prints the time of each stage and one closing line with the totals.
# LUNVAR_CHECKS chooses the extra stages: "asan tsan tidy eslint" runs them all; the default is "eslint"
# until one full run of the others has passed on the CI machine.
set -uo pipefail
cd "$(dirname "$0")/.."
# The tests build in a folder of their own: their build has the test hook (update feed and key from the
# environment), which must never linger in the CMake cache of build/, where releases are made.
BUILD_DIR=${BUILD_DIR:-build-test}
export BUILD_DIR
CHECKS=" ${LUNVAR_CHECKS-eslint} "

times=()
stage_start=$SECONDS
stage_done() {  # records how long the stage that just ended took
  times+=("$1: $((SECONDS - stage_start)) s")
  stage_start=$SECONDS
}

bash scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }
stage_done "dependencies"
# The end-to-end tests drive the shell through its test hook, which only such a build has.
bash scripts/build.sh -DLUNVAR_TEST_HOOK=ON || { echo "build failed"; exit 1; }
stage_done "build"

passed=0
failed=0
status=0
summary=$(mktemp)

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

echo "== C++ tests"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j1 --timeout 600 2>&1 | tee "$summary"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count_ctest "$summary"
stage_done "C++ tests"

for kind in asan tsan; do
  [[ $CHECKS == *" $kind "* ]] || continue
  echo "== C++ tests under $kind"
  bash scripts/sanitize.sh "$kind" 2>&1 | tee "$summary"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    status=1
    grep -qE 'tests passed, [0-9]+ tests? failed' "$summary" || failed=$((failed + 1))  # the build itself failed
  fi
  count_ctest "$summary"
  stage_done "C++ tests under $kind (build and run)"
done

for suite in tests/pages tests/reader; do
  [ -d "$suite" ] || continue
  echo "== browser tests: $suite"
  # A test that hangs fails after 15 minutes instead of holding the whole run.
  node --test --test-concurrency=1 --test-timeout=900000 --test-reporter=tap "$suite"/ 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
  stage_done "browser tests: $suite"
done

if [ -d tests/e2e ] && [ -x tests/e2e/run.sh ]; then
  echo "== end-to-end tests under Xvfb"
  bash tests/e2e/run.sh 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
  stage_done "end-to-end tests"
fi

for check in tidy eslint; do
  [[ $CHECKS == *" $check "* ]] || continue
  echo "== static check: $check"
  if bash scripts/lint.sh "$check"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    status=1
  fi
  stage_done "static check: $check"
done

rm -f "$summary"
echo
printf '%s\n' "${times[@]}"
[ "$failed" -eq 0 ] || status=1
echo
echo "tests: $passed passed, $failed failed"
exit "$status"
