#!/usr/bin/env bash
# Static checks; any finding fails the check:
#   bash scripts/lint.sh tidy     # clang-tidy (.clang-tidy) over the sources of shell/ and tools/, with the
#                                 # compile commands of the normal build ($BUILD_DIR, default build/)
#   bash scripts/lint.sh eslint   # ESLint (eslint.config.js): the pages as assembled, the portal stand-in,
#                                 # the tests' and the benchmarks' JavaScript
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
case ${1:-} in
  tidy)
    db=${BUILD_DIR:-build}
    [ -f "$db/compile_commands.json" ] || { echo "tidy: $db/compile_commands.json is missing; build first"; exit 1; }
    # Every source of shell/ and tools/ the build compiles, one clang-tidy per file, as many at a time as
    # there are processors. Each file's findings go to a file of their own and are printed whole, so that
    # two files' lines never mix; plain text (no colours), so that the findings can be counted.
    out=$(mktemp -d)
    python3 -c 'import json, sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))' \
      "$db/compile_commands.json" | grep -E "^$PWD/(shell|tools)/.*\.cpp\$" >"$out/files"
    echo "tidy: $(wc -l <"$out/files") files"
    # shellcheck disable=SC2016  # the inner shell expands them, from its arguments
    xargs -a "$out/files" -d '\n' -P "$(nproc)" -I{} sh -c \
      'clang-tidy -p "$1" --quiet --use-color=false "$2" >"$3/$(echo "$2" | tr / _).log" 2>&1 || echo "$2" >>"$3/failed"' \
      _ "$db" {} "$out"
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
