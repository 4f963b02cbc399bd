#!/usr/bin/env bash
# Installs everything, builds, and runs every test: the C++ tests (CTest), the page and reader tests in
# Chromium, and the end-to-end tests of the real shell under Xvfb. Prints one closing line with the totals.
set -uo pipefail
cd "$(dirname "$0")/.."
# The tests build in a folder of their own: their build has the test hook (update feed and key from the
# environment), which must never linger in the CMake cache of build/, where releases are made.
BUILD_DIR=${BUILD_DIR:-build-test}
export BUILD_DIR

bash scripts/install-deps.sh || { echo "dependency install failed"; exit 1; }
# The end-to-end tests drive the shell through its test hook, which only such a build has.
bash scripts/build.sh -DLUNVAR_TEST_HOOK=ON || { echo "build failed"; exit 1; }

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

for suite in tests/pages tests/reader; do
  [ -d "$suite" ] || continue
  echo "== browser tests: $suite"
  node --test --test-concurrency=1 --test-reporter=tap "$suite"/ 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
done

if [ -d tests/e2e ] && [ -x tests/e2e/run.sh ]; then
  echo "== end-to-end tests under Xvfb"
  bash tests/e2e/run.sh 2>&1 | tee "$summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_node "$summary"
fi

rm -f "$summary"
[ "$failed" -eq 0 ] || status=1
echo
echo "tests: $passed passed, $failed failed"
exit "$status"
