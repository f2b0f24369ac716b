#!/usr/bin/env bash
# check_bundle.sh [BUNDLE]: the universal macOS bundle of scripts/build-macos.sh
# checked on Linux, one line per finding: Info.plist's keys; the slices (arm64
# and x86_64), each an MH_BUNDLE for macOS 11.0 that links libSystem alone and
# exports plugMain and SetLogCallback alone; the arm64 slice's ad-hoc signature
# (every page hash, and a copy with one byte changed must fail); the unwind
# entries that fall back to DWARF each pointing at their own record; every GL
# function the plugin calls in OpenGL 4.1 core (Khronos' gl.xml) or behind its
# extension's check; every shader text accepted by the GLSL reference compiler
# as #version 410 core. Needs build/ (scripts/build.sh) for the tools and
# build-macos/ for the x86_64 slice's objects.
set -euo pipefail
cd "$(dirname "$0")/../.."
bundle=${1:-build-macos/VJOrbFX_Teletext.bundle}
objects=build-macos/x86_64
scripts/install-deps.sh khronos-api glslang-tools llvm-14
for tool in build/tests/code-signature-check build/tests/shader-texts; do
  [ -x "$tool" ] || { echo "$tool is missing (scripts/build.sh)" >&2; exit 1; }
done
version=$(sed -n 's/^project(OrbFXTeletext VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
binary=$bundle/Contents/MacOS/VJOrbFX_Teletext
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
ok() { echo "ok: $*"; }
bad() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect() {  # expect WHAT ACTUAL WANTED
  if [ "$2" = "$3" ]; then ok "$1: $2"; else bad "$1: $2 (want $3)"; fi
}

[ -f "$binary" ] || { echo "no bundle at $bundle (scripts/build-macos.sh)" >&2; exit 1; }
plist=$bundle/Contents/Info.plist
plist_value() { grep -A1 "<key>$1</key>" "$plist" | sed -n 's:.*<string>\(.*\)</string>.*:\1:p'; }
expect "Info.plist CFBundleExecutable" "$(plist_value CFBundleExecutable)" VJOrbFX_Teletext
expect "Info.plist CFBundlePackageType" "$(plist_value CFBundlePackageType)" BNDL
expect "Info.plist CFBundleIdentifier" "$(plist_value CFBundleIdentifier)" org.orbfx.teletext
expect "Info.plist CFBundleShortVersionString" "$(plist_value CFBundleShortVersionString)" "$version"
expect "Info.plist CFBundleVersion" "$(plist_value CFBundleVersion)" "$version"

expect "slices" "$(llvm-lipo-14 -archs "$binary" | tr ' ' '\n' | sort | xargs)" "arm64 x86_64"
for arch in arm64 x86_64; do
  headers=$(llvm-objdump-14 --macho --arch=$arch --private-headers "$binary")
  expect "$arch file type" "$(awk '/MH_MAGIC_64/ { print $5; exit }' <<<"$headers")" BUNDLE
  expect "$arch minimum macOS" "$(awk '/LC_BUILD_VERSION/ { f = 1 } f && $1 == "minos" { print $2; exit }' <<<"$headers")" 11.0
  expect "$arch linked libraries" \
    "$(llvm-objdump-14 --macho --arch=$arch --dylibs-used "$binary" | tail -n +2 | awk '{ print $1 }' | xargs)" \
    /usr/lib/libSystem.B.dylib
  expect "$arch exports" "$(llvm-nm-14 --arch=$arch -gU "$binary" | awk '{ print $3 }' | sort | xargs)" \
    "_SetLogCallback _plugMain"
  # Compact unwind entries in DWARF mode (arm64 0x03, x86_64 0x04 in the top
  # byte) name their record's offset in __eh_frame: distinct, or the unwinder
  # would read another function's record.
  mode=$([ $arch = arm64 ] && echo 03 || echo 04)
  dwarf=$(llvm-objdump-14 --macho --arch=$arch --unwind-info "$binary" | grep -oE "=0x${mode}[0-9a-f]{6}$" || true)
  entries=$(grep -c . <<<"$dwarf" || true)
  distinct=$(sort -u <<<"$dwarf" | grep -c . || true)
  expect "$arch unwind entries in DWARF mode with a record of their own" "$distinct of $entries" "$entries of $entries"
done

signature=$(build/tests/code-signature-check "$binary" arm64) && ok "signature: $(xargs <<<"$signature")" ||
  bad "signature: $(xargs <<<"$signature")"
cp "$binary" "$work/changed"
offset=$(llvm-objdump-14 --macho --universal-headers "$binary" | awk '/architecture arm64/ { f = 1 } f && $1 == "offset" { print $2; exit }')
# Every bit of one byte flipped, so the copy differs whatever the byte held.
at=$((offset + 20000))
byte=$(od -An -tu1 -j "$at" -N1 "$binary" | tr -d ' ')
printf "\\x$(printf %02x $((byte ^ 255)))" | dd of="$work/changed" bs=1 seek="$at" conv=notrunc status=none
cmp -s "$binary" "$work/changed" && bad "signature check: the changed copy equals the slice"
if build/tests/code-signature-check "$work/changed" arm64 >/dev/null; then
  bad "signature check: a slice with a changed byte passes"
else
  ok "signature check: a slice with a changed byte fails"
fi

# The GL functions the plugin's code calls: GLEW's pointers (__glewName) and
# the GL 1.1 functions the objects leave undefined, from the x86_64 slice's build.
awk -f tests/macos/gl41_core.awk /usr/share/khronos-api/gl.xml | sort >"$work/gl41"
find "$objects" -path "$objects/runtime" -prune -o \( -name '*.a' -o -name '*.o' \) -print |
  grep -v orbfx_glew | xargs llvm-nm-14 -u 2>/dev/null | awk '{ print $NF }' | grep -E '^(___glew|_gl)[A-Z]' |
  sed -E 's/^___glew/gl/; s/^_gl/gl/' | sort -u >"$work/used"
outside=$(comm -23 "$work/used" "$work/gl41")
ok "GL functions the plugin calls: $(grep -c . "$work/used"), of $(grep -c . "$work/gl41") in OpenGL 4.1 core"
# Optional functions, each with the extension whose check must guard every call.
declare -A optional=([glObjectLabel]=KHR_debug)
for fn in $outside; do
  ext=${optional[$fn]:-}
  if [ -z "$ext" ]; then
    bad "$fn is not in OpenGL 4.1 core"
  elif unguarded=$(grep -rn "$fn(" analysis ffgl looks plugin render | grep -v "GLEW_$ext && $fn"); then
    bad "$fn is called without checking GLEW_$ext: $unguarded"
  else
    ok "$fn is outside OpenGL 4.1 core and every call checks GLEW_$ext first"
  fi
done

build/tests/shader-texts "$work"
for f in "$work"/*.vert "$work"/*.frag; do
  name=$(basename "$f")
  if out=$(glslangValidator "$f" 2>&1); then
    ok "shader $name: $(head -1 "$f"), accepted by glslangValidator"
  else
    bad "shader $name: $(grep -m 2 ERROR <<<"$out" | xargs)"
  fi
done

if ((failures)); then
  echo "$failures findings failed"
  exit 1
fi
echo "the macOS bundle passes every check"
