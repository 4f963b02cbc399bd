#!/usr/bin/env bash
# Installs what is needed, builds, and runs the shell with the stand-in core beside it.
# With $DISPLAY set the windows and the tray icon appear there; without one the shell runs on a virtual
# display (Xvfb, a small window manager with a tray, a session bus) and build/demo/screen.png is refreshed
# every few seconds so you can see what it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export BUILD_DIR

if [ "${1:-}" = "--no-build" ]; then
  shift
else
  bash scripts/install-deps.sh
  bash scripts/build.sh
fi

# LUNVAR_DEMO_SHELL runs an installed copy instead (scripts/demo-update.sh does).
SHELL_BIN=${LUNVAR_DEMO_SHELL:-"$BUILD_DIR/shell/morvena-lunvar"}
[ -x "$(dirname "$SHELL_BIN")/mrv-kasa-core" ] || { echo "the stand-in core was not built"; exit 1; }

echo "Morvena Lunvar: the shell starts the stand-in core on 127.0.0.1:8791."
echo "Try:  curl -X POST http://127.0.0.1:8791/_sim/uyap/ac   (the core asks for the UYAP window)"
echo "Quit: the tray's 'Çıkış', or Ctrl+C here."

# The tray needs a session bus; start a private one when there is none.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" --no-build "$@"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$SHELL_BIN" "$@"
fi

DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
DISPLAY_NUM=${LUNVAR_DEMO_DISPLAY:-:77}
Xvfb "$DISPLAY_NUM" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
cleanup() {
  kill "${SNAP_PID:-}" "${JWM_PID:-}" "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$DISPLAY_NUM
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
jwm >/dev/null 2>&1 &
JWM_PID=$!
( while sleep 3; do
    import -window root "$DEMO_DIR/screen.tmp.png" 2>/dev/null && mv -f "$DEMO_DIR/screen.tmp.png" "$DEMO_DIR/screen.png"
  done ) &
SNAP_PID=$!
echo "No display: running on the virtual display $DISPLAY_NUM; see $DEMO_DIR/screen.png"
"$SHELL_BIN" "$@" &
SHELL_PID=$!
# Ctrl+C or a TERM asks the shell to exit (it stops its core first), then the virtual display goes.
trap 'kill -TERM "$SHELL_PID" 2>/dev/null; wait "$SHELL_PID"; exit 130' INT TERM
wait "$SHELL_PID"
