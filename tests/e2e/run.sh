#!/usr/bin/env bash
# Runs the end-to-end tests: the real shell (a build configured with -DLUNVAR_TEST_HOOK=ON) on a virtual X
# server with a window manager that has a tray, on a private session bus, in a private network namespace so
# that the shell's fixed ports (8891, 8791) and the tests' own collide with nothing else on the machine.
#
#   LUNVAR_BUILD=/path/to/build tests/e2e/run.sh [test files…]     (or BUILD_DIR, relative to the repository)
#
# Screenshots are kept in tests/e2e/artifacts/ (ignored by git).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
export LUNVAR_BUILD=${LUNVAR_BUILD:-$build}

if [ -z "${LUNVAR_E2E_INSIDE:-}" ]; then
  export LUNVAR_E2E_INSIDE=1
  if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$0" "$@"
  fi
  echo "run.sh: no private network namespace here; the fixed ports are shared with the machine" >&2
fi
# A new network namespace starts with its loopback down.
ip link set lo up 2>/dev/null || true
# The desktop, the shell and its web processes get the processor before other work on a busy machine: the
# shell's real 6-second safety net otherwise races a page that loads slowly only because of that work.
# Raising the priority needs the right to do so; without it the tests run as they are.
renice -n -10 -p $$ >/dev/null 2>&1 || true

if [ $# -eq 0 ]; then
  set -- "$here"/*.test.js
fi
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
# Each test file's harness starts its own virtual X server (Xvfb -displayfd picks a free display atomically)
# and window manager; the session bus is shared.
# A test file that hangs fails after E2E_FILE_LIMIT_MS (Node's test runner limits each file as a whole), and
# the whole run ends after E2E_RUN_LIMIT (the run takes about three minutes on a busy 2-core machine), so
# that one hang cannot hold a test run for long. `timeout` ends the run's whole process
# group: the shells, their virtual X servers and the session bus with it.
E2E_FILE_LIMIT_MS=${E2E_FILE_LIMIT_MS:-420000}
E2E_RUN_LIMIT=${E2E_RUN_LIMIT:-20m}
exec timeout --kill-after=30s "$E2E_RUN_LIMIT" \
  dbus-run-session -- node --test --test-concurrency=1 --test-timeout="$E2E_FILE_LIMIT_MS" "$@"
