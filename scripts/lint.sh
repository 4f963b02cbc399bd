#!/usr/bin/env bash
# Static checks; any finding fails the check:
#   bash scripts/lint.sh tidy     # clang-tidy (.clang-tidy) over the sources of shell/ and tools/, with the
#                                 # compile commands of the normal build ($BUILD_DIR, default build/)
#   bash scripts/lint.sh eslint   # ESLint (eslint.config.js): the pages as assembled, the portal stand-in,
#                                 # the tests' and the benchmarks' JavaScript
set -uo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  tidy)
    db=${BUILD_DIR:-build}
    [ -f "$db/compile_commands.json" ] || { echo "tidy: $db/compile_commands.json is missing; build first"; exit 1; }
    out=$(mktemp)
    run-clang-tidy -p "$db" -j "$(nproc)" -quiet "$PWD/(shell|tools)/.*\.cpp\$" >"$out" 2>&1
    status=$?
    findings=$(grep -cE '^/.*: (warning|error): ' "$out")
    grep -E -A3 '^/.*: (warning|error): ' "$out"
    rm -f "$out"
    echo "clang-tidy: $findings findings"
    [ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
    ;;
  eslint)
    npx --no-install eslint --max-warnings 0 .
    ;;
  *)
    echo "usage: $0 tidy|eslint" >&2
    exit 2
    ;;
esac
