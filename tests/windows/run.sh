#!/usr/bin/env bash
# The Windows stage: installs Wine and Xvfb when missing, makes the Wine
# prefix once (build-windows/wine-prefix), starts a private Xvfb for Wine's GL
# (GLX to Mesa's llvmpipe) and runs build-windows/'s tests under Wine. Needs
# scripts/build-windows.sh's build, the Linux build in build/ to compare with
# and the release zip in dist/ (scripts/package.sh --no-build).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh wine wine64 xvfb

[ -f build-windows/CTestTestfile.cmake ] || { echo "windows tests: no build-windows/ (scripts/build-windows.sh)" >&2; exit 1; }
export WINEPREFIX=$PWD/build-windows/wine-prefix
export WINEDEBUG=fixme-all
wine=/usr/lib/wine/wine64

state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" 2>"$state/xvfb.log" &
xvfb=$!
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
[ -s "$state/display" ] || { cat "$state/xvfb.log" >&2; echo "windows tests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$state/display")

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # No Mono or Gecko installers; a crash prints its backtrace instead of a dialog.
  echo "making the Wine prefix $WINEPREFIX"
  { WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init &&
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
    /usr/lib/wine/wineserver64 -w; } >"$state/wineboot.log" 2>&1 ||
    { cat "$state/wineboot.log" >&2; echo "windows tests: cannot make the Wine prefix" >&2; exit 1; }
fi

ctest --test-dir build-windows --output-on-failure --timeout 900 -j"$(nproc)"
