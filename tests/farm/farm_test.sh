#!/usr/bin/env bash
# A folder of two clips (one moving, longer than the pre-roll; one still, with
# a tone) through scripts/render-farm.sh in chunks of 50 frames, against a
# whole `ffgl-host render --offline` of each.
set -euo pipefail
source_dir=$1 build=$2 plugin=$3
work=$(mktemp -d "$build/tests/farm.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/clips"
ffmpeg -v error -y -loop 1 -i "$source_dir/samples/astronaut.png" -filter_complex \
  "[0:v]zoompan=z='1.3+0.002*on':x='200+150*sin(on/40)':y='ih/2-(ih/zoom/2)':d=180:s=160x90:fps=30[v]" \
  -map '[v]' -t 6 -c:v libx264 -pix_fmt yuv420p "$work/clips/moving.mp4"
ffmpeg -v error -y -loop 1 -i "$source_dir/samples/astronaut.png" -f lavfi -i sine=frequency=440:duration=2 \
  -vf scale=96:96 -r 25 -t 2 -c:v libx264 -pix_fmt yuv420p -c:a aac "$work/clips/still.mp4"

"$source_dir/scripts/render-farm.sh" --chunk 50 --host-tool "$build/ffgl-host" "$plugin" "$work/clips" \
  "$work/farm" 2>"$work/farm.log" || { cat "$work/farm.log" >&2; exit 1; }

status=0
for name in moving still; do
  "$build/ffgl-host" render "$plugin" --in "$work/clips/$name.mp4" --out "$work/$name-whole.mp4" --offline \
    >/dev/null 2>&1
  # Frame and audio digests, so a failure names the first frame that differs.
  digests() { ffmpeg -v error -i "$1" -f framemd5 - | grep -v '^#'; }
  if ! diff <(digests "$work/$name-whole.mp4") <(digests "$work/farm/$name.mp4") > "$work/diff"; then
    echo "$name: the joined clip differs from the whole render; first difference:" >&2
    head -4 "$work/diff" >&2
    status=1
  else
    echo "$name: $(digests "$work/farm/$name.mp4" | wc -l) packets equal"
  fi
done
exit $status
