#!/usr/bin/env bash
# compare_with_x86.sh ARM_BUILD X86_BUILD MODE: the arm64 orbfx under
# qemu-aarch64 against the x86-64 one on the same pictures, byte for byte.
#   net      orbfx net run of each network on each picture, on every kernel
#            path of both builds that the machine runs
#   analyse  orbfx analyse of each picture: the JSON and the mask
#   render   ffgl-host render of the sample, 3 frames, arm64 plugin on arm64
#            Mesa (llvmpipe) under emulation against x86-64 on x86-64 Mesa. The
#            person masks are the same bits, but llvmpipe's shader code differs
#            between the two CPUs (on 64-bit ARM its compiler fuses multiplies
#            and adds), which moves some cell edges by a pixel: 0.7 % of the
#            pixels differ. At most 2 % may; without its person stage the
#            render differs in 9 %, a wrong colour or cell size in far more.
# The pictures: the sample, mirrored, cropped to a portrait and to 16:9, and
# a noise picture, made with ffmpeg.
set -euo pipefail
arm=$1 x86=$2 mode=$3
[ -x "$x86/orbfx" ] || { echo "no x86-64 build to compare with: $x86/orbfx is missing (scripts/build.sh)" >&2; exit 1; }
emulate=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

sample=samples/astronaut.png
cp "$sample" "$out/sample.png"
ff=(ffmpeg -v error -y -i "$sample")
"${ff[@]}" -vf hflip "$out/mirrored.png"
"${ff[@]}" -vf "crop=iw/2:ih:iw/4:0" "$out/portrait.png"
"${ff[@]}" -vf "crop=iw:iw*9/16,scale=640:360" "$out/wide.png"
ffmpeg -v error -y -f lavfi -i "nullsrc=s=320x240,geq=random(1)*255:128+random(2)*127:random(3)*255" -frames:v 1 \
  "$out/noise.png"
pictures=(sample mirrored portrait wide noise)

# The paths a build's orbfx can run here: the ones its --path accepts without "cannot run".
paths_of() {
  local p
  for p in generic avx2 avx512 neon; do
    "$@" net run --model face --input "$out/sample.png" --output "$out/probe.f32" --path "$p" >/dev/null 2>&1 &&
      echo "$p"
  done
}

failed=0
same() {  # same LABEL A B
  if cmp -s "$2" "$3"; then
    echo "same: $1"
  else
    echo "DIFFERENT: $1 ($(cmp "$2" "$3" 2>&1 | head -1))"
    failed=1
  fi
}

case $mode in
net)
  read -ra x86_paths <<<"$(paths_of "$x86/orbfx" | tr '\n' ' ')"
  read -ra arm_paths <<<"$(paths_of "${emulate[@]}" "$arm/orbfx" | tr '\n' ' ')"
  echo "x86-64 paths: ${x86_paths[*]}; arm64 paths: ${arm_paths[*]}"
  [ ${#arm_paths[@]} -ge 2 ] || { echo "the arm64 orbfx runs fewer than two paths" >&2; exit 1; }
  for pic in "${pictures[@]}"; do
    for model in seg seg-landscape face; do
      ref=$out/$pic.$model.x86-${x86_paths[0]}.f32
      for p in "${x86_paths[@]}"; do
        o=$out/$pic.$model.x86-$p.f32
        "$x86/orbfx" net run --model $model --input "$out/$pic.png" --output "$o" --path "$p"
        same "$pic $model x86-64 $p" "$ref" "$o"
      done
      for p in "${arm_paths[@]}"; do
        o=$out/$pic.$model.arm64-$p.f32
        "${emulate[@]}" "$arm/orbfx" net run --model $model --input "$out/$pic.png" --output "$o" --path "$p"
        same "$pic $model arm64 $p" "$ref" "$o"
      done
    done
  done
  ;;
render)
  "$x86/ffgl-host" render "$x86/VJOrbFX_Teletext.so" --in "$sample" --frames 3 --out "$out/x86.png" >/dev/null
  qemu-aarch64 "$arm/ffgl-host" render "$arm/VJOrbFX_Teletext.so" --in "$sample" --frames 3 --out "$out/arm64.png" \
    >/dev/null
  qemu-aarch64 "$arm/tests/picture-diff" "$out/x86.png" "$out/arm64.png" 0 2 || failed=1
  ;;
analyse)
  for pic in "${pictures[@]}"; do
    "$x86/orbfx" analyse "$out/$pic.png" --mask "$out/$pic.x86.png" >"$out/$pic.x86.json"
    "${emulate[@]}" "$arm/orbfx" analyse "$out/$pic.png" --mask "$out/$pic.arm64.png" >"$out/$pic.arm64.json"
    same "$pic analyse JSON" "$out/$pic.x86.json" "$out/$pic.arm64.json"
    same "$pic analyse mask" "$out/$pic.x86.png" "$out/$pic.arm64.png"
  done
  ;;
*)
  echo "compare_with_x86.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
exit $failed
