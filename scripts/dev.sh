#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   scripts/dev.sh run   install packages, build, start Quarn connected to the embedded sample database
#   scripts/dev.sh test  install packages, build, run every test
#   scripts/dev.sh build install packages and build only
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${QUARN_BUILD_DIR:-$ROOT/build}
MODE=${1:-build}

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

PKGS=(build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6
  qt6-charts-dev qt6-svg-dev libqscintilla2-qt6-dev qtkeychain-qt6-dev libgl-dev
  libsqlite3-dev libgmp-dev libmpfr-dev libssl-dev libxlsxwriter-dev libzip-dev libfreexl-dev mdbtools-dev
  fonts-noto-cjk xvfb xauth python3 python3-oracledb clang libclang-rt-14-dev
  python3-openpyxl xsltproc libxml2-utils unzip)
# Node.js may come from elsewhere than Debian, whose npm then conflicts with
# Debian's: take Debian's only when there is none.
if ! command -v npm >/dev/null 2>&1; then PKGS+=(nodejs npm); fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Node reference client for the Oracle Net conformance suite (thin mode, no Oracle client).
if [ -f tests/conformance/package.json ] && [ ! -d tests/conformance/node_modules ]; then
  (cd tests/conformance && npm install --no-audit --no-fund --silent) || echo "warning: npm install failed"
fi

# Share compiled objects between clones in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

case "$MODE" in
  run)
    exec "$BUILD/bin/quarn" --connect sample
    ;;
  test)
    mkdir -p "$BUILD/testtmp"
    cd "$BUILD"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 900
    ;;
  build) ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
