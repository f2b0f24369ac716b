#!/usr/bin/env bash
# macos_zip.sh [ZIP]: the macOS release zip of scripts/package.sh unpacked
# alone: the files it should hold, the bundle's program executable, and the
# unpacked bundle passing tests/macos/check_bundle.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(OrbFXTeletext VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
zip=${1:-dist/orbfx-teletext-$version-macos-universal.zip}
scripts/install-deps.sh unzip
[ -f "$zip" ] || { echo "no release zip $zip (scripts/package.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unzip -q "$zip" -d "$work"
dir=$work/orbfx-teletext-$version-macos-universal
listing=$(cd "$dir" && find . -type f | LC_ALL=C sort | xargs)
expected="./LICENSE.txt ./NOTICE.txt ./README.txt ./VJOrbFX_Teletext.bundle/Contents/Info.plist ./VJOrbFX_Teletext.bundle/Contents/MacOS/VJOrbFX_Teletext"
[ "$listing" = "$expected" ] || { echo "the zip holds: $listing; expected: $expected" >&2; exit 1; }
[ -x "$dir/VJOrbFX_Teletext.bundle/Contents/MacOS/VJOrbFX_Teletext" ] ||
  { echo "the bundle's program is not executable in the zip" >&2; exit 1; }
tests/macos/check_bundle.sh "$dir/VJOrbFX_Teletext.bundle"
echo "zip: $(basename "$zip") holds $listing"
