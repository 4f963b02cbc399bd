#!/usr/bin/env bash
# Packs an installation folder (made by `cmake --install build --prefix <folder>`) into the signed release
# archive the update feed serves: lunvar-<version>.tar.gz with the folder's contents under lunvar-<version>/,
# and its minisign signature (.minisig) whose trusted comment names the version and the platform
# ("version:<version> platform:<platform>"). A shell refuses an archive signed for another platform, or for
# none; shells before the platform token read only the version token and skip the rest.
#   bash scripts/pack-release.sh <installation folder> <version> <minisign secret key> [<output folder>]
# The platform is the one this machine builds for (linux-x86_64, darwin-x86_64, …: the manifest's key);
# LUNVAR_PLATFORM names another when the folder was built for one. Prints the archive's path.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 <installation folder> <version> <minisign secret key> [<output folder>]" >&2; exit 2; }
SRC=$1
VERSION=$2
KEY=$3
OUT=${4:-.}
MARKER=.lunvar-kurulum
case "$(uname -s)" in
  Darwin) OS=darwin ;;
  *) OS=linux ;;
esac
case "$(uname -m)" in
  arm64 | aarch64) ARCH=aarch64 ;;
  *) ARCH=x86_64 ;;
esac
PLATFORM=${LUNVAR_PLATFORM:-$OS-$ARCH}
[[ "$PLATFORM" =~ ^[a-z0-9_]+-[a-z0-9_]+$ ]] || { echo "not a platform name: $PLATFORM" >&2; exit 2; }
[ -f "$SRC/$MARKER" ] || { echo "$SRC is not an installation folder (no $MARKER): make one with cmake --install" >&2; exit 1; }
for p in morvena-lunvar morvena-lunvar-kabuk morvena-lunvar-aktarim mrv-kasa-core; do
  [ -x "$SRC/$p" ] || { echo "$SRC has no program $p" >&2; exit 1; }
done
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
ARCHIVE="$OUT/lunvar-$VERSION.tar.gz"
# Owner and group are never restored on unpack; names are sorted so the same tree packs the same bytes.
tar --sort=name --owner=0 --group=0 --numeric-owner --mode='go-w' \
  --transform "s|^\\.|lunvar-$VERSION|" -C "$SRC" -czf "$ARCHIVE" .
minisign -S -s "$KEY" -m "$ARCHIVE" -t "version:$VERSION platform:$PLATFORM" >/dev/null
echo "$ARCHIVE"
