#!/usr/bin/env bash
# Brings the shell of LUNVAR_BUILD up to date (a build with -DLUNVAR_TEST_HOOK=ON, made first when there is
# none), builds the bare baseline window and runs the desktop benchmark against it, in a private network
# namespace on a virtual X server. It prints the ratio, the step table and the memory.
#
#   bench/desktop/run.sh        (LUNVAR_BUILD=build BENCH_ROUNDS=7 BENCH_SETTLE_MS=3000; fewer than 7 rounds are raised to 7)
#
# The build folder is LUNVAR_BUILD, else BUILD_DIR, else build/. BENCH_SHIPPING_BUILD=folder also measures
# the memory of the shipping shell, a build without the test hook (made first when there is none): the
# figure the memory goal is about; the test build's shell carries the hook the timings need.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
LUNVAR_BUILD=$(realpath -m "${LUNVAR_BUILD:-${BUILD_DIR:-$repo/build}}")
# The baseline's page and the shell come from the same build.
export LUNVAR_BUILD BUILD_DIR=$LUNVAR_BUILD

if [ -z "${LUNVAR_BENCH_INSIDE:-}" ]; then
  if [ ! -f "$LUNVAR_BUILD/build.ninja" ]; then
    BUILD_DIR="$LUNVAR_BUILD" bash "$repo/scripts/build.sh" -DLUNVAR_TEST_HOOK=ON
  elif ! grep -q '^LUNVAR_TEST_HOOK:BOOL=ON' "$LUNVAR_BUILD/CMakeCache.txt"; then
    echo "run.sh: $LUNVAR_BUILD is built without the test hook the benchmark drives the shell through;" \
      "use another LUNVAR_BUILD or reconfigure it with -DLUNVAR_TEST_HOOK=ON" >&2
    exit 1
  else
    ninja -C "$LUNVAR_BUILD" morvena-lunvar morvena-lunvar-kabuk dev-core ui_pages
  fi
  if [ -n "${BENCH_SHIPPING_BUILD:-}" ]; then
    BENCH_SHIPPING_BUILD=$(realpath -m "$BENCH_SHIPPING_BUILD")
    if [ ! -f "$BENCH_SHIPPING_BUILD/build.ninja" ]; then
      BUILD_DIR="$BENCH_SHIPPING_BUILD" bash "$repo/scripts/build.sh"
    elif grep -q '^LUNVAR_TEST_HOOK:BOOL=ON' "$BENCH_SHIPPING_BUILD/CMakeCache.txt"; then
      echo "run.sh: BENCH_SHIPPING_BUILD=$BENCH_SHIPPING_BUILD has the test hook; the shipping shell has none" >&2
      exit 1
    else
      ninja -C "$BENCH_SHIPPING_BUILD" morvena-lunvar morvena-lunvar-kabuk dev-core
    fi
    export BENCH_SHIPPING_SHELL=$BENCH_SHIPPING_BUILD/shell/morvena-lunvar
  fi
  export LUNVAR_BENCH_INSIDE=1
  if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$0" "$@"
  fi
fi
ip link set lo up 2>/dev/null || true

out="$LUNVAR_BUILD/bench-desktop"
mkdir -p "$out"
cc -O2 -o "$out/baseline" "$here/baseline.c" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
export BENCH_BASELINE="$out/baseline"
unset DISPLAY DBUS_SESSION_BUS_ADDRESS

# BENCH_TLS_FEED=1: the shell's update check (4 s after start) goes to an https feed on loopback, a server
# with a certificate of its own making, so the check ends after the handshake as an untrusted server. The
# shell is then measured with what a real check leaves behind: GLib's TLS module, GnuTLS and the system's
# certificate store. The memory is read 6 s after the first frame unless BENCH_SETTLE_MS says otherwise.
if [ -n "${BENCH_TLS_FEED:-}" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout "$out/feed.key" \
    -out "$out/feed.crt" 2>/dev/null
  openssl s_server -quiet -accept 127.0.0.1:8443 -key "$out/feed.key" -cert "$out/feed.crt" -www \
    >/dev/null 2>&1 &
  feed=$!
  export LUNVAR_TEST_UPDATE_HOST=https://127.0.0.1:8443 BENCH_SETTLE_MS=${BENCH_SETTLE_MS:-6000}
  rc=0
  dbus-run-session -- node "$here/bench.js" || rc=$?
  kill "$feed" 2>/dev/null || true
  exit "$rc"
fi
exec dbus-run-session -- node "$here/bench.js"
