#!/usr/bin/env bash
# The flicker, trailing and lag figures of docs/flicker.md. Makes the clips,
# renders them through orbfx measure and prints three tables:
# - flicker: cells that change colour per frame, and the person mask's edge
#   pixels that move by more than a quarter, on a still picture with light
#   sensor noise, averaged after the first second (offline renders);
# - trailing: on the pan, cells whose colour differs from a render with
#   "Steady" at 0, and those showing a colour that render has neither in that
#   frame nor in the one before (offline renders, after the first second);
# - lag: by how many frames the person mask trails a picture panned at
#   PAN_STEP pixels a frame, live-paced and offline.
# Usage: scripts/measure-flicker.sh [--out DIR] [--set NAME=VALUE ...]
# --set goes to every render (for instance a look setting to compare).
# DIR (default build/flicker) keeps the clips, CSVs and renders.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/flicker-clips.sh

out=build/flicker
sets=()
while (($#)); do
  case $1 in
    --out) out=$2; shift 2 ;;
    --set) sets+=(--set "$2"); shift 2 ;;
    *) sed -n 's/^# Usage: //p' "$0" >&2; exit 2 ;;
  esac
done
ensure_built
mkdir -p "$out"
noise_clip samples/astronaut.png "$out/astronaut-noise.mp4"
noise_clip "$(portrait_picture "$out")" "$out/portrait-noise.mp4"
pan_clip samples/astronaut.png "$out/pan.mp4"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo '| clip | cells changing colour per frame, "Whole Frame" | the same, "AI Person" | mask edge pixels moving, "AI Person" |'
echo '|---|---|---|---|'
for clip in astronaut portrait; do
  stats_render "$out/$clip-noise.mp4" "$out/$clip-whole-frame.csv" --offline --set "Person=Whole Frame" "${sets[@]}"
  stats_render "$out/$clip-noise.mp4" "$out/$clip-ai-person.csv" --offline --set "Person=AI Person" "${sets[@]}"
  echo "| $clip | $(mean_after_first_second "$out/$clip-whole-frame.csv" 2) %" \
    "| $(mean_after_first_second "$out/$clip-ai-person.csv" 2) %" \
    "| $(mean_after_first_second "$out/$clip-ai-person.csv" 4) % |"
done

echo
echo '| pan, offline | cells differing from "Steady" 0 | cells trailing |'
echo '|---|---|---|'
for person in "Whole Frame" "AI Person"; do
  name=$(echo "$person" | tr 'A-Z ' 'a-z-')
  stats_render "$out/pan.mp4" "$out/pan-$name-steady-0.csv" --offline --set "Person=$person" "${sets[@]}" \
    --set Steady=0 --tones "$out/pan-$name-steady-0.txt"
  stats_render "$out/pan.mp4" "$out/pan-$name.csv" --offline --set "Person=$person" "${sets[@]}" \
    --tones "$out/pan-$name.txt"
  read -r differ trail < <(trailing_cells "$out/pan-$name-steady-0.txt" "$out/pan-$name.txt")
  echo "| \"$person\" | $differ % | $trail % |"
done

# Where the mask settles on a few pan frames held still (the last row of
# each) is where it would be without lag. The person moves left, so a
# trailing mask lies right of that, by PAN_STEP pixels per frame of lag.
references=$out/pan-references.txt
: >"$references"
for n in 40 55 70 85 100 115; do
  pan_frame_clip samples/astronaut.png $n "$out/pan-still-$n.mp4"
  stats_render "$out/pan-still-$n.mp4" "$out/pan-frame-$n.csv" --offline --set "Person=AI Person" "${sets[@]}"
  echo "$n,$(tail -n 1 "$out/pan-frame-$n.csv" | cut -d, -f6)" >>"$references"
done
echo
echo '| render | mask lag, frames | drawn per second |'
echo '|---|---|---|'
for pacing in live offline; do
  start=$(date +%s.%N)
  stats_render "$out/pan.mp4" "$out/pan-$pacing.csv" "--$pacing" --set "Person=AI Person" "${sets[@]}"
  rate=$(echo "$start $(date +%s.%N)" | awk -v n=$((STILL_SECONDS * FPS)) '{ printf "%.1f", n / ($2 - $1) }')
  lag=$(awk -F, -v k=$PAN_STEP 'NR == FNR { ref[$1] = $2; next }
    FNR > 1 && ($1 in ref) && $6 != "" { s += ($6 - ref[$1]) * 1280 / k; n++ }
    END { if (n) printf "%.2f", s / n; else printf "no mask" }' "$references" "$out/pan-$pacing.csv")
  echo "| $pacing | $lag | $rate |"
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
