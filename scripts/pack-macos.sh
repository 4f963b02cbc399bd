#!/usr/bin/env bash
# Assembles the macOS application bundle FOLDER/Morvena Lunvar.app from the programs of the build in BUILD_DIR
# (default build/): Contents/MacOS (the entry program, the shell, the transfer helper where the build has one,
# the core), Contents/Resources (icon.icns made from icons/icon.png, the installation marker), Info.plist and
# the entitlements file for signing. The core is binaries/mrv-kasa-core when it is there, else the build's own
# (the stand-in core of a development build).
#   BUILD_DIR=build bash scripts/pack-macos.sh FOLDER [--sign IDENTITY|-]
# --sign signs inside out (the core, then the bundle) with the hardened runtime; "-" signs ad hoc. Run on a Mac.
# Prints the bundle's path. Notarisation is a manual checklist: docs/macos.md.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 FOLDER [--sign IDENTITY|-]" >&2; exit 2; }
OUT=$1
SIGN=""
if [ $# -gt 1 ]; then
  [ $# -eq 3 ] && [ "$2" = --sign ] || { echo "usage: $0 FOLDER [--sign IDENTITY|-]" >&2; exit 2; }
  SIGN=$3
fi
BUILD_DIR=${BUILD_DIR:-build}
NAME="Morvena Lunvar"
IDENTIFIER=com.morvenaai.lunvar
MIN_OS=11.0
VERSION=$(sed -n 's/^project(morvena_lunvar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$VERSION" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }

SHELL_DIR=$BUILD_DIR/shell
for p in morvena-lunvar morvena-lunvar-kabuk; do
  [ -x "$SHELL_DIR/$p" ] || { echo "$SHELL_DIR has no program $p: build first" >&2; exit 1; }
done
CORE=binaries/mrv-kasa-core
[ -x "$CORE" ] || CORE=$SHELL_DIR/mrv-kasa-core
[ -x "$CORE" ] || { echo "no core: put it in binaries/mrv-kasa-core or build the stand-in" >&2; exit 1; }

APP="$OUT/$NAME.app"
[ -e "$APP" ] && { echo "$APP exists: the bundle is assembled into a fresh place only" >&2; exit 1; }
mkdir -p "$APP/Contents/MacOS" "$APP/Contents/Resources"

# Programs: copied (never linked), mode 755, the core beside the shell where the launcher and the repair look.
install -m 755 "$SHELL_DIR/morvena-lunvar" "$SHELL_DIR/morvena-lunvar-kabuk" "$APP/Contents/MacOS/"
# The transfer helper exists only in a Linux build (macOS transfers in the shell).
[ -x "$SHELL_DIR/morvena-lunvar-aktarim" ] && install -m 755 "$SHELL_DIR/morvena-lunvar-aktarim" "$APP/Contents/MacOS/"
install -m 755 "$CORE" "$APP/Contents/MacOS/mrv-kasa-core"

# The icon: every size the system asks for, made from the artwork with png2icns (Debian: icnsutils; Homebrew:
# libicns).
command -v png2icns >/dev/null || { echo "png2icns is missing (apt-get install icnsutils, brew install libicns)" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
if command -v convert >/dev/null; then
  for s in 16 32 128 256 512; do convert icons/icon.png -resize "${s}x${s}" "$TMP/icon-$s.png"; done
  png2icns "$APP/Contents/Resources/icon.icns" "$TMP"/icon-*.png >/dev/null
else
  png2icns "$APP/Contents/Resources/icon.icns" icons/icon.png >/dev/null
fi

# The installation marker: the bundle's own top-level names (the updater never replaces a bundle without it).
printf 'morvena-lunvar kurulum klasörü\nContents\n' > "$APP/Contents/Resources/lunvar-kurulum"

# Plain HTTP to the core on 127.0.0.1: App Transport Security takes no exception for an IP address by name, so
# the local-networking key is the narrowest one that admits it (it admits local names and addresses only).
cat > "$APP/Contents/Info.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleDevelopmentRegion</key><string>tr</string>
  <key>CFBundleDisplayName</key><string>$NAME</string>
  <key>CFBundleName</key><string>$NAME</string>
  <key>CFBundleIdentifier</key><string>$IDENTIFIER</string>
  <key>CFBundleExecutable</key><string>morvena-lunvar</string>
  <key>CFBundleIconFile</key><string>icon</string>
  <key>CFBundlePackageType</key><string>APPL</string>
  <key>CFBundleShortVersionString</key><string>$VERSION</string>
  <key>CFBundleVersion</key><string>$VERSION</string>
  <key>CFBundleInfoDictionaryVersion</key><string>6.0</string>
  <key>LSMinimumSystemVersion</key><string>$MIN_OS</string>
  <key>LSUIElement</key><true/>
  <key>NSHighResolutionCapable</key><true/>
  <key>NSAppTransportSecurity</key>
  <dict>
    <key>NSAllowsLocalNetworking</key><true/>
  </dict>
</dict>
</plist>
PLIST

# Entitlements for signing: the hardened runtime without exceptions. The shell is not sandboxed (it runs
# lsof, ps, kill, pkill, xattr and codesign); WebKit's JIT runs in WebKit's own processes.
cat > "$OUT/entitlements.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
</dict>
</plist>
PLIST

if [ -n "$SIGN" ]; then
  # Inside out, never --deep: the programs first, then the bundle, each with the hardened runtime; a real
  # identity also gets a secure time stamp (notarisation asks for one).
  opts=(--force --options runtime --entitlements "$OUT/entitlements.plist" --sign "$SIGN")
  [ "$SIGN" != - ] && opts+=(--timestamp)
  for p in "$APP"/Contents/MacOS/*; do codesign "${opts[@]}" "$p"; done
  codesign "${opts[@]}" "$APP"
  codesign --verify --strict --verbose=2 "$APP"
fi
echo "$APP"
