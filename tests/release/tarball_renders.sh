#!/usr/bin/env bash
# tarball_renders.sh [TARBALL]: the Linux release tarball of scripts/package.sh
# unpacked alone: the files it should hold, every library they need found on
# this system, and its ffgl-host rendering the sample through its plugin.
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(OrbFXTeletext VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
tarball=${1:-dist/orbfx-teletext-$version-linux-x86_64.tar.gz}
[ -f "$tarball" ] || { echo "no release tarball $tarball (scripts/package.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tar -xzf "$tarball" -C "$work"
dir=$work/orbfx-teletext-$version-linux-x86_64
listing=$(cd "$dir" && ls | tr '\n' ' ')
expected="LICENSE NOTICE README.md VJOrbFX_Teletext.so ffgl-host orbfx "
[ "$listing" = "$expected" ] || { echo "the tarball holds: $listing; expected: $expected" >&2; exit 1; }
if ldd "$dir"/* 2>/dev/null | grep -q "not found"; then
  ldd "$dir/VJOrbFX_Teletext.so" "$dir/ffgl-host" "$dir/orbfx" | grep "not found" >&2
  exit 1
fi
[ "$("$dir/ffgl-host" --version)" = "ffgl-host $version" ]
[ "$("$dir/orbfx" --version)" = "orbfx $version" ]
out=$("$dir/ffgl-host" render "$dir/VJOrbFX_Teletext.so" --in samples/astronaut.png --frames 30 --out "$work/look.png")
[ "$out" = "wrote $work/look.png (512x512)" ] || { echo "unexpected: $out" >&2; exit 1; }
echo "tarball: $(basename "$tarball") holds $listing; its ffgl-host rendered the sample through its plugin"
