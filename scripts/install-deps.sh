#!/usr/bin/env bash
# Installs everything the shell, the stand-in core and the tests need, from Debian's packages and the npm
# registry. Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

# The compilers are pinned by version (gcc 12 builds; clang 14 builds the sanitizer builds and runs
# clang-tidy): scripts/test.sh and scripts/sanitize.sh name them so, and a new version's warnings arrive
# only when these names change.
APT_PACKAGES=(
  build-essential g++-12 cmake pkg-config ninja-build
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev nlohmann-json3-dev libsoup-3.0-dev libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev libbrotli-dev libarchive-dev
  libssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libgl1-mesa-dri
  xvfb xauth dbus dbus-x11 jwm imagemagick x11-utils xdotool iproute2
  lsof procps psmisc
  minisign icnsutils
  chromium
  clang clang-14 clang-tidy-14 libclang-rt-14-dev zlib1g-dev
  ccache
)
# The machine image may bring its own Node.js; Debian's is the fallback.
command -v node >/dev/null 2>&1 || APT_PACKAGES+=(nodejs npm)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Browser tests drive Debian's chromium through playwright-core; never let a package fetch its own browser.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1
if [ -f package-lock.json ]; then
  # npm keeps what it fetched in its cache (~/.npm); --prefer-offline takes it from there without asking the
  # registry again, which a fresh clone on a machine that ran the tests before needs for nothing.
  [ -d node_modules ] && npm ls --silent >/dev/null 2>&1 ||
    npm ci --prefer-offline --no-audit --no-fund --loglevel=error
else
  npm install --no-audit --no-fund --loglevel=error
fi
