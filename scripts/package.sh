#!/usr/bin/env bash
# Builds the release and writes into dist/:
#   orbfx-teletext-VERSION-windows-x64.zip   the DLL, ffgl-host.exe, orbfx.exe, LICENSE, NOTICE, README for VJs
#   orbfx-teletext-VERSION-linux-x86_64.tar.gz  the plugin, ffgl-host, orbfx, LICENSE, NOTICE, README
#   orbfx-teletext-VERSION-linux-aarch64.tar.gz the plugin, orbfx, LICENSE, NOTICE, README
#   orbfx-teletext-VERSION-macos-universal.zip  the bundle, LICENSE, NOTICE, README for VJs
#   SHA256SUMS                                  of all four
# VERSION is the CMake project version. --no-build packs build/, build-windows/,
# build-arm64/ and build-macos/ as they are (scripts/test.sh has just built
# them); the tools and the bundle must report VERSION.
# Files carry the last commit's time, so the same commit packs to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "package: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(OrbFXTeletext VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
case ${1:-} in
"") scripts/build.sh VJOrbFX_Teletext ffgl-host orbfx && scripts/build-windows.sh && scripts/build-arm64.sh &&
  scripts/build-macos.sh ;;
--no-build) ;;
*) echo "usage: scripts/package.sh [--no-build]" >&2; exit 2 ;;
esac
scripts/install-deps.sh zip

linux=(build/VJOrbFX_Teletext.so build/ffgl-host build/orbfx)
windows=(build-windows/VJOrbFX_Teletext.dll build-windows/ffgl-host.exe build-windows/orbfx.exe)
arm64=(build-arm64/VJOrbFX_Teletext.so build-arm64/orbfx)
bundle=build-macos/VJOrbFX_Teletext.bundle
for f in "${linux[@]}" "${windows[@]}" "${arm64[@]}" "$bundle/Contents/MacOS/VJOrbFX_Teletext"; do
  [ -f "$f" ] || fail "$f is missing: build first"
done
[ "$(build/ffgl-host --version)" = "ffgl-host $version" ] || fail "build/ is not version $version: build again"
[ "$(qemu-aarch64 build-arm64/orbfx --version)" = "orbfx $version" ] ||
  fail "build-arm64/ is not version $version: build again"
grep -q "<string>$version</string>" "$bundle/Contents/Info.plist" || fail "$bundle is not version $version: build again"

# Everything is linked in statically: the DLL and the programs import Windows' own DLLs only.
for f in "${windows[@]}"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$f" | awk '/DLL Name:/ { print toupper($3) }' |
            grep -Ev '^(KERNEL32|MSVCRT|OPENGL32|USER32|GDI32|ADVAPI32|SHELL32|UCRTBASE|API-MS-WIN-CRT-.*)\.DLL$' || true)
  [ -z "$foreign" ] || fail "$f needs DLLs that Windows does not have: $foreign"
done

name=orbfx-teletext-$version
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p dist

# Windows: text files with CRLF line ends, so Notepad breaks their lines.
win=$stage/$name-windows-x64
mkdir -p "$win"
cp "${windows[@]}" "$win/"
for f in LICENSE NOTICE; do sed 's/$/\r/' "$f" >"$win/$f.txt"; done
sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/README-windows.txt >"$win/README.txt"
find "$win" -exec touch -d "@$stamp" {} +
rm -f "dist/$name-windows-x64.zip"
(cd "$stage" && find "$name-windows-x64" | LC_ALL=C sort | zip -qX -@ "$OLDPWD/dist/$name-windows-x64.zip")

lin=$stage/$name-linux-x86_64
mkdir -p "$lin"
cp "${linux[@]}" LICENSE NOTICE "$lin/"
sed "s/@VERSION@/$version/g" packaging/README-linux.md >"$lin/README.md"
tar --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner -C "$stage" -cf - "$name-linux-x86_64" |
  gzip -n >"dist/$name-linux-x86_64.tar.gz"

arm=$stage/$name-linux-aarch64
mkdir -p "$arm"
cp "${arm64[@]}" LICENSE NOTICE "$arm/"
sed "s/@VERSION@/$version/g" packaging/README-linux-aarch64.md >"$arm/README.md"
tar --sort=name --mtime="@$stamp" --owner=0 --group=0 --numeric-owner -C "$stage" -cf - "$name-linux-aarch64" |
  gzip -n >"dist/$name-linux-aarch64.tar.gz"

mac=$stage/$name-macos-universal
mkdir -p "$mac"
cp -R "$bundle" "$mac/"
for f in LICENSE NOTICE; do cp "$f" "$mac/$f.txt"; done
sed "s/@VERSION@/$version/g" packaging/README-macos.txt >"$mac/README.txt"
chmod -R u=rwX,go=rX "$mac"
find "$mac" -exec touch -d "@$stamp" {} +
rm -f "dist/$name-macos-universal.zip"
(cd "$stage" && find "$name-macos-universal" | LC_ALL=C sort | zip -qX -@ "$OLDPWD/dist/$name-macos-universal.zip")

(cd dist && sha256sum "$name-windows-x64.zip" "$name-linux-x86_64.tar.gz" "$name-linux-aarch64.tar.gz" \
  "$name-macos-universal.zip" >SHA256SUMS)
echo "dist/:"
(cd dist && cat SHA256SUMS)
