#!/usr/bin/env bash
# Static checks; any finding fails the check:
#   bash scripts/lint.sh tidy     # clang-tidy (.clang-tidy) over the sources of shell/ and tools/, with the
#                                 # compile commands of the normal build ($BUILD_DIR, default build/); the
#                                 # findings of unchanged files come from a cache ($LUNVAR_TIDY_CACHE)
#   bash scripts/lint.sh eslint   # ESLint (eslint.config.js): the pages as assembled, the portal stand-in,
#                                 # the tests' and the benchmarks' JavaScript
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
case ${1:-} in
  tidy)
    db=${BUILD_DIR:-build}
    [ -f "$db/compile_commands.json" ] || { echo "tidy: $db/compile_commands.json is missing; build first"; exit 1; }
    # Every source of shell/ and tools/ the build compiles. Each file's findings go to a file of their own and
    # are printed whole, so that two files' lines never mix; plain text (no colours), so that the findings
    # can be counted.
    out=$(mktemp -d)
    python3 -c 'import json, sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))' \
      "$db/compile_commands.json" | grep -E "^$PWD/(shell|tools)/.*\.cpp\$" >"$out/files"
    echo "tidy: $(wc -l <"$out/files") files"
    # One clang-tidy per file, as many at a time as there are processors; a file unchanged since an earlier
    # check (itself, its headers, its compile command, the configuration and the tool's version alike) gets
    # that check's findings back without a new one (scripts/tidy_cached.py).
    python3 scripts/tidy_cached.py "$db" "$out/files" "$out" || { echo "tidy: the runner failed"; exit 1; }
    cat "$out"/*.log | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
    # A header's finding shows once per file that includes it; it is one finding.
    findings=$(cat "$out"/*.log | grep -E '^/.*: (warning|error): ' | sort -u | wc -l)
    failed=0
    [ -f "$out/failed" ] && failed=$(wc -l <"$out/failed")
    rm -rf "$out"
    echo "clang-tidy: $findings findings; clang-tidy failed on $failed files"
    [ "$findings" -eq 0 ] && [ "$failed" -eq 0 ]
    ;;
  eslint)
    npx --no-install eslint --max-warnings 0 .
    ;;
  *)
    echo "usage: $0 tidy|eslint" >&2
    exit 2
    ;;
esac
