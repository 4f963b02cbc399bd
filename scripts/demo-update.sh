#!/usr/bin/env bash
# The self-update, offline: installs this build into build/demo/kurulum/lunvar (cmake --install), makes the
# next version's installation (build/sonraki-surum/, made by a build with -DLUNVAR_TEST_HOOK=ON) and packs it
# into a signed archive with a key made here (scripts/pack-release.sh), serves it from a second stand-in core
# on 127.0.0.1:8795, and runs the installed shell against that feed. About four seconds after the start the
# shell finds the update, downloads and checks it, swaps its installation and restarts as the next version
# (with the vault locked; open it first to see the update wait on the "Yedek" tab). Only a test build reads
# the feed's address and key from the environment. Run it again to update 1 → 2 once more: the installation
# is laid out afresh, but a folder holding anything that is not the product's is refused and left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
FEED_PORT=8795
NEXT="$BUILD_DIR/sonraki-surum"
[ -x "$NEXT/morvena-lunvar-kabuk" ] || {
  echo "no next version in $NEXT: build with  bash scripts/build.sh -DLUNVAR_TEST_HOOK=ON"
  exit 1
}
VERSION=$(sed -n 's/.*"sonraki": "\([^"]*\)".*/\1/p' "$BUILD_DIR/sonraki-surum.json")

DEMO="$(pwd)/$BUILD_DIR/demo"
INSTALL="$DEMO/kurulum/lunvar"
WORK="$DEMO/guncelleme"
# Never removed here: the install below refuses a folder that holds anything else and changes nothing in it.
cmake --install "$BUILD_DIR" --prefix "$INSTALL" >/dev/null || {
  echo "the demo installation folder $INSTALL holds files that are not Morvena Lunvar's: nothing was installed or removed"
  exit 1
}
rm -rf "$WORK"
mkdir -p "$WORK"
cmake --install "$BUILD_DIR" --prefix "$WORK/lunvar-$VERSION" --component sonraki >/dev/null
minisign -G -W -f -p "$WORK/demo.pub" -s "$WORK/demo.key" >/dev/null
ARCHIVE=$(bash scripts/pack-release.sh "$WORK/lunvar-$VERSION" "$VERSION" "$WORK/demo.key" "$WORK")
rm -rf "${WORK:?}/lunvar-$VERSION"

"$BUILD_DIR/tools/core-sim/core-sim" --port "$FEED_PORT" --portal-port yok 2>"$WORK/besleme.log" &
FEED_PID=$!
trap 'kill "$FEED_PID" 2>/dev/null || true' EXIT
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$FEED_PORT/health" >/dev/null && break; sleep 0.1; done
curl -sf -X POST "http://127.0.0.1:$FEED_PORT/_sim/guncelleme" \
  -d "{\"surum\":\"$VERSION\",\"arsiv\":\"$ARCHIVE\",\"imza_dosyasi\":\"$ARCHIVE.minisig\",\"kez\":1}" >/dev/null
echo "Update feed on 127.0.0.1:$FEED_PORT offers $VERSION; the installed shell in $INSTALL updates to it."
echo "Afterwards: curl http://127.0.0.1:8791/health  (the core answers as $VERSION)"

export LUNVAR_DEMO_SHELL="$INSTALL/morvena-lunvar"
export LUNVAR_TEST_UPDATE_HOST="http://127.0.0.1:$FEED_PORT"
LUNVAR_TEST_UPDATE_PUBKEY=$(base64 -w0 "$WORK/demo.pub")
export LUNVAR_TEST_UPDATE_PUBKEY
bash scripts/run.sh --no-build "$@"
