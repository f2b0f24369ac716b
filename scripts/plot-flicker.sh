#!/usr/bin/env bash
# Plots the cells that change colour per frame over a noisy still clip, one
# line per run, with gnuplot (installed when missing). A run is a label and
# the --set values that follow it, passed to orbfx measure; by default the two
# person modes are compared. Renders are offline, so the plot repeats.
# Usage: scripts/plot-flicker.sh [--out PNG] [--clip astronaut|portrait] [--run LABEL [--set NAME=VALUE ...]] ...
#   e.g. --run "Steady 0" --set "Person=AI Person" --set Steady=0 --run "Steady 50" --set "Person=AI Person" --set Steady=0.5
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/flicker-clips.sh

png=docs/pictures/flicker.png
clip=astronaut
labels=()
runs=()  # each run's orbfx measure options, joined by the unit separator
while (($#)); do
  case $1 in
    --out) png=$2; shift 2 ;;
    --clip) clip=$2; shift 2 ;;
    --run) labels+=("$2"); runs+=(""); shift 2 ;;
    --set)
      ((${#runs[@]})) || { echo "plot-flicker: --set belongs to a --run" >&2; exit 2; }
      runs[-1]+="--set"$'\x1f'"$2"$'\x1f'
      shift 2 ;;
    *) sed -n 's/^# Usage: //p' "$0" >&2; exit 2 ;;
  esac
done
case $clip in astronaut | portrait) ;; *) echo "plot-flicker: --clip astronaut or portrait" >&2; exit 2 ;; esac
if ((${#labels[@]} == 0)); then
  labels=("Whole Frame" "AI Person")
  runs=("--set"$'\x1f'"Person=Whole Frame"$'\x1f' "--set"$'\x1f'"Person=AI Person"$'\x1f')
fi
command -v gnuplot >/dev/null || scripts/install-deps.sh gnuplot-nox
ensure_built

work=build/flicker
mkdir -p "$work"
picture=samples/astronaut.png
[ $clip = astronaut ] || picture=$(portrait_picture "$work")
noise_clip "$picture" "$work/$clip-noise.mp4"
plots=()
for i in "${!labels[@]}"; do
  IFS=$'\x1f' read -r -a options <<<"${runs[$i]}"
  csv="$work/plot-$clip-$i.csv"
  stats_render "$work/$clip-noise.mp4" "$csv" --offline "${options[@]}"
  echo "${labels[$i]}: $(mean_after_first_second "$csv" 2) % of cells change colour per frame after the first second"
  plots+=("'$csv' using 1:2 with lines lw 2 title '${labels[$i]//\'/}'")
done
mkdir -p "$(dirname "$png")"
gnuplot <<GNUPLOT
set terminal pngcairo size 900,420 font ",11"
set output '$png'
set datafile separator ','
set key autotitle columnhead top right
set title 'Cells changing colour per frame: $clip with sensor noise, 720p, 30 fps'
set xlabel 'frame'
set ylabel '% of cells'
set yrange [0:*]
set grid
plot $(IFS=,; echo "${plots[*]}")
GNUPLOT
echo "wrote $png (load average $(cut -d' ' -f1-3 /proc/loadavg))"
