#!/usr/bin/env bash
# Configures and builds the shell, the stand-in core, the tests and the benchmarks into build/ (or $BUILD_DIR).
# Extra arguments are CMake settings, e.g. -DLUNVAR_TEST_HOOK=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
ninja -C "$BUILD_DIR" -j"$(nproc)"
