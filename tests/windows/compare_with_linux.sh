#!/usr/bin/env bash
# compare_with_linux.sh WINDOWS_BUILD LINUX_BUILD MODE [SET]: one command
# through the Windows build under Wine and through the Linux build.
#   info          ffgl-host info: the same JSON
#   render [SET]  ffgl-host render of the sample, 60 frames, with --set SET:
#                 every channel within 1. Both run the same shaders on the same
#                 llvmpipe with bit-exact person masks, so the pictures match
#                 exactly; the 1 leaves room for a GL driver that rounds a
#                 blend differently, nothing more (a moved cell differs by far more).
#   analyse       orbfx analyse of the sample: the same JSON
# Windows programs end console lines with CRLF; that is all that is removed.
set -euo pipefail
win=$1 linux=$2 mode=$3
here=$(cd "$(dirname "$0")" && pwd)
for f in ffgl-host orbfx VJOrbFX_Teletext.so; do
  [ -f "$linux/$f" ] || { echo "no Linux build to compare with: $linux/$f is missing (scripts/build.sh)" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sample=samples/astronaut.png

case $mode in
info)
  "$here/wine.sh" "$win/ffgl-host.exe" info "$win/VJOrbFX_Teletext.dll" | tr -d '\r' >"$out/windows.json"
  "$linux/ffgl-host" info "$linux/VJOrbFX_Teletext.so" >"$out/linux.json"
  diff -u "$out/linux.json" "$out/windows.json"
  ;;
render)
  args=(--in "$sample" --frames 60)
  [ $# -lt 4 ] || args+=(--set "$4")
  "$here/wine.sh" "$win/ffgl-host.exe" render "$win/VJOrbFX_Teletext.dll" "${args[@]}" --out "$out/windows.png"
  "$linux/ffgl-host" render "$linux/VJOrbFX_Teletext.so" "${args[@]}" --out "$out/linux.png"
  "$here/wine.sh" "$win/tests/picture-diff.exe" "$out/linux.png" "$out/windows.png" 1
  ;;
analyse)
  "$here/wine.sh" "$win/orbfx.exe" analyse "$sample" | tr -d '\r' >"$out/windows.json"
  "$linux/orbfx" analyse "$sample" >"$out/linux.json"
  diff -u "$out/linux.json" "$out/windows.json"
  ;;
*)
  echo "compare_with_linux.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
