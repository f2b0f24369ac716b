#!/usr/bin/env bash
# scripts/render-farm.sh on this machine, in chunks of 50 frames, over a folder
# of clips that trip a farm up: a.mp4 (moving, a tone, longer than the
# pre-roll) and a.mkv (still, a tone, one chunk) share a base name, and an AVI
# with a dropped frame (ffmpeg repeats the one before) and a header that counts
# fewer frames than it decodes, so neither its container nor its packets give
# the frames ffgl-host reads. Every output must equal a whole
# `ffgl-host render --offline` of its clip, frame for frame, and be all the
# farm leaves. Then the farm is stopped (Ctrl-C, and TERM to the script) while
# a stand-in for ffgl-host hangs.
set -euo pipefail
source_dir=$1 build=$2 plugin=$3
farm=$source_dir/scripts/render-farm.sh
work=$(mktemp -d "$build/tests/farm.XXXXXX")
# The stand-ins write their process ids, so none outlives the test.
trap 'cat "$work"/stuck-pid* 2>/dev/null | xargs -r kill 2>/dev/null || true; rm -rf "$work"' EXIT
clips=$work/clips avi="$work/clips/under count.avi"
mkdir "$clips"

sample=$source_dir/samples/astronaut.png
pan="zoompan=z='1.3+0.002*on':x='200+150*sin(on/40)':y='ih/2-(ih/zoom/2)':d=180:s=160x90"
ffmpeg -v error -y -loop 1 -i "$sample" -f lavfi -i sine=frequency=330:duration=6 \
  -filter_complex "[0:v]$pan:fps=30[v]" -map '[v]' -map 1:a -t 6 -c:v libx264 -pix_fmt yuv420p -c:a aac "$clips/a.mp4"
ffmpeg -v error -y -loop 1 -i "$sample" -f lavfi -i sine=frequency=440:duration=2 \
  -vf scale=96:96 -r 25 -t 1.6 -c:v libx264 -pix_fmt yuv420p -c:a aac "$clips/a.mkv"
# 60 frames at 25 fps without frame 30: the AVI muxer leaves an empty chunk there.
ffmpeg -v error -y -loop 1 -i "$sample" -filter_complex "[0:v]$pan:fps=25,select='not(eq(n\,30))'[v]" \
  -map '[v]' -frames:v 59 -fps_mode passthrough -c:v mpeg4 "$avi"
# Its header then says 50 frames: avih's total frames and the video strh's length.
le32() { local h; h=$(printf %08x "$1"); printf '%b' "\\x${h:6:2}\\x${h:4:2}\\x${h:2:2}\\x${h:0:2}"; }
for field in avih:24 strh:40; do
  at=$(LC_ALL=C grep -obUa "${field%:*}" "$avi" | head -n 1 | cut -d: -f1)
  le32 50 | dd of="$avi" bs=1 seek=$((at + ${field#*:})) conv=notrunc status=none
done
avi_counts=$(ffprobe -v error -select_streams v:0 -count_frames -count_packets \
  -show_entries stream=nb_frames,nb_read_frames,nb_read_packets -of csv=p=0 "$avi")
[ "$avi_counts" = "50,59,59" ] || {
  echo "the AVI fixture came out as nb_frames,nb_read_frames,nb_read_packets = $avi_counts, not 50,59,59" >&2
  exit 1
}

# A value with spaces, so that it has to reach every render in one piece.
options=(--set "Colours=Full 8 Colours")
"$farm" --chunk 50 --host-tool "$build/ffgl-host" "$plugin" "$clips" "$work/farm" -- "${options[@]}" \
  2>"$work/farm.log" || { cat "$work/farm.log" >&2; exit 1; }

# One md5 a video frame (stream 0) or audio packet (stream 1), in order.
hashes() { ffmpeg -v error -i "$1" -f framemd5 - | awk -F', *' -v s="$2" '!/^#/ && $1 == s { print $6 }'; }
status=0
for name in a.mp4 a.mkv "under count.avi"; do
  "$build/ffgl-host" render "$plugin" "${options[@]}" --in "$clips/$name" --out "$work/whole.mp4" --offline \
    >/dev/null 2>&1 ||
    { echo "$name: the whole render failed" >&2; status=1; continue; }
  counts=""
  for stream in 0 1; do
    hashes "$work/whole.mp4" $stream > "$work/whole.md5"
    hashes "$work/farm/$name.mp4" $stream > "$work/farm.md5" 2>/dev/null || true
    kind=$( ((stream == 0)) && echo "video frame" || echo "audio packet")
    counts+="$(wc -l < "$work/whole.md5") ${kind}s "
    first=$(paste -d, "$work/whole.md5" "$work/farm.md5" | awk -F, '$1 != $2 { print NR - 1 "," $1 "," $2; exit }')
    if [ -n "$first" ]; then
      IFS=, read -r index whole joined <<<"$first"
      echo "$name: $kind $index differs from the whole render's (whole $(wc -l < "$work/whole.md5")," \
        "farm $(wc -l < "$work/farm.md5")): whole ${whole:-none}, farm ${joined:-none}" >&2
      status=1
    fi
  done
  echo "$name: ${counts}checked"
done
rm -f "$work/whole.mp4" "$work"/*.md5
left=$(cd "$work/farm" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
[ "$left" = "./a.mkv.mp4 ./a.mp4.mp4 ./under count.avi.mp4 " ] ||
  { echo "the farm's folder holds: $left" >&2; status=1; }

# Stopped while its job hangs: the status a shell gives the signal,
# "interrupted", no job left running and no file left (the output folder was
# the farm's own).
cat > "$work/stuck-host" <<EOF
#!/usr/bin/env bash
while ((\$#)) && [ "\$1" != --out ]; do shift; done
touch "\$2.partial"
echo \$\$ > "$work/stuck-pid.\$\$"
exec sleep 600
EOF
chmod +x "$work/stuck-host"
for stop in "INT group 130" "TERM script 143"; do
  read -r signal target want <<<"$stop"
  rm -f "$work"/stuck-pid*
  set -m  # its own process group, as a terminal's foreground job has
  "$farm" --host-tool "$work/stuck-host" "$plugin" "$clips/a.mkv" "$work/stopped" 2>"$work/stop.log" &
  pid=$!
  set +m
  # Until the job has started (or the farm has ended early, which fails below).
  for ((i = 0; i < 1200; i++)); do
    if compgen -G "$work/stuck-pid*" >/dev/null || ! kill -0 $pid 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ "$target" = group ]; then kill -"$signal" -- -$pid; else kill -"$signal" $pid; fi 2>/dev/null || true
  got=0
  wait $pid || got=$?
  left=$(find "$work/stopped" -mindepth 1 -printf '%P ' 2>/dev/null || true)
  running=$(cat "$work"/stuck-pid* 2>/dev/null | xargs -r ps -o pid=,stat= -p | awk '$2 !~ /Z/ { print $1 }' | xargs || true)
  if ((got != want)) || ! grep -q '^render-farm: interrupted$' "$work/stop.log" || grep -q failed "$work/stop.log" ||
    [ -n "$left$running" ]; then
    echo "SIG$signal to the farm's $target: status $got (want $want), files left: ${left:-none}," \
      "jobs still running: ${running:-none}; its log:" >&2
    cat "$work/stop.log" >&2
    status=1
  else
    echo "SIG$signal to the farm's $target: status $got, interrupted, no file left"
  fi
done
exit $status
