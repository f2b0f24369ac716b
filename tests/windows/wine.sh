#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine: the emulator of the Windows
# build's tests. run.sh provides the prefix and the display.
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through tests/windows/run.sh}"
export WINEDEBUG=${WINEDEBUG:-fixme-all}
exec /usr/lib/wine/wine64 "$@"
