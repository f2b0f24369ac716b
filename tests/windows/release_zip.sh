#!/usr/bin/env bash
# release_zip.sh ZIP WINDOWS_BUILD LINUX_BUILD: the release zip unpacked alone,
# in a new Wine prefix that nothing was installed into: its ffgl-host.exe
# reports the version, loads its DLL and renders the sample within 1 per
# channel of the Linux build. Prints what it ran, for the release notes.
set -euo pipefail
zip=$1
win=$(cd "$2" && pwd) linux=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$zip" ] || { echo "no release zip $zip (scripts/package.sh --no-build)" >&2; exit 1; }
[ -x "$linux/ffgl-host" ] || { echo "no Linux build to compare with: $linux/ffgl-host (scripts/build.sh)" >&2; exit 1; }
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wine=/usr/lib/wine/wine64
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

unzip -q "$zip" -d "$work/unpacked"
dir=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
listing=$(cd "$dir" && ls | tr '\n' ' ')
expected="LICENSE.txt NOTICE.txt README.txt VJOrbFX_Teletext.dll ffgl-host.exe orbfx.exe "
[ "$listing" = "$expected" ] || { echo "the zip holds: $listing; expected: $expected" >&2; exit 1; }
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver64 -w

cd "$dir"
version=$(basename "$dir" | sed 's/^orbfx-teletext-\(.*\)-windows-x64$/\1/')
run() {
  echo "> $*"
  "$wine" "$@" 2>&1 | tr -d '\r'
}
out=$(run ffgl-host.exe --version) && echo "$out"
grep -qx "ffgl-host $version" <<<"$out" || { echo "ffgl-host.exe is not version $version" >&2; exit 1; }
run ffgl-host.exe info VJOrbFX_Teletext.dll | grep -E '^(> |  "(name|about)")'
sample=$(cd "$here/../.." && pwd)/samples/astronaut.png
run ffgl-host.exe render VJOrbFX_Teletext.dll --in "$sample" --frames 60 --out "$work/windows.png"
"$linux/ffgl-host" render "$linux/VJOrbFX_Teletext.so" --in "$sample" --frames 60 --out "$work/linux.png" >/dev/null
run "$win/tests/picture-diff.exe" "$work/linux.png" "$work/windows.png" 1
