#!/usr/bin/env bash
# arm64_tarball.sh [TARBALL]: the 64-bit ARM release tarball of
# scripts/package.sh unpacked alone: the files it should hold, its orbfx run
# under qemu-aarch64 on the cross packages' C and C++ runtime alone, and its
# person analysis of the sample the same as the x86-64 build's.
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(OrbFXTeletext VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
tarball=${1:-dist/orbfx-teletext-$version-linux-aarch64.tar.gz}
[ -f "$tarball" ] || { echo "no release tarball $tarball (scripts/package.sh)" >&2; exit 1; }
[ -x build/orbfx ] || { echo "no x86-64 build to compare with: build/orbfx is missing (scripts/build.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tar -xzf "$tarball" -C "$work"
dir=$work/orbfx-teletext-$version-linux-aarch64
listing=$(cd "$dir" && ls | tr '\n' ' ')
expected="LICENSE NOTICE README.md VJOrbFX_Teletext.so orbfx "
[ "$listing" = "$expected" ] || { echo "the tarball holds: $listing; expected: $expected" >&2; exit 1; }
emulate=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
[ "$("${emulate[@]}" "$dir/orbfx" --version)" = "orbfx $version" ]
"${emulate[@]}" "$dir/orbfx" analyse samples/astronaut.png >"$work/arm64.json"
build/orbfx analyse samples/astronaut.png >"$work/x86.json"
diff -u "$work/x86.json" "$work/arm64.json"
echo "tarball: $(basename "$tarball") holds $listing; its orbfx analysed the sample as the x86-64 build does"
