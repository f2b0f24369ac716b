#!/usr/bin/env bash
# Renders clips through the plugin on several machines at once with GNU
# parallel: each clip is cut into chunks of frames, every chunk is one job
# (`ffgl-host render --offline --range A:B`) on whichever machine is free, and
# `ffgl-host encode` joins each clip's chunks. The joined clip equals a whole
# --offline render of it, frame for frame. `render-farm.sh --help` tells how to run it.
set -euo pipefail

print_help() {
  cat <<'EOF'
usage: scripts/render-farm.sh [options] PLUGIN INPUT OUTDIR [-- RENDER OPTIONS]
INPUT is a clip or a folder of clips. Each clip becomes OUTDIR/FILE.mp4, FILE
being its whole file name (a.mkv gives a.mkv.mp4, a.mp4 gives a.mp4.mp4): the
file, with the clip's audio, that `ffgl-host render --offline` writes for the
whole clip. RENDER OPTIONS are ffgl-host render's (--set, --size, --bpm, ...),
for every clip.
options:
  -S LOGINS         machines, as GNU parallel takes them: "render1,me@render2,:"
                    (":" is this machine, the default; "N/render1" gives one
                    machine N jobs)
  --sshloginfile F  the same, one per line
  -j, --jobs N      jobs at once on each machine (default 1: one render already
                    keeps two cores busy, the plugin's analysis and ffmpeg)
  --chunk N         frames per chunk; 0 renders every clip whole, one job each
                    (default 600, or 0 when this machine alone runs one job,
                    where chunks would only add their pre-rolls)
  --preroll N       frames drawn before each chunk (default: ffgl-host's)
  --host-tool PATH  ffgl-host (default: build/ffgl-host beside this script)
  -h, --help        this text
The farm pays with more than one machine, one job each; on one machine it
takes as long as rendering the clips one after another. Every machine needs
ffgl-host, the plugin, ffmpeg and the folders at the same paths (a shared
folder, e.g. NFS), and ssh from this one without a password prompt; this one,
which joins the chunks, needs ffgl-host and ffmpeg too. Ctrl-C stops every job
and leaves no partial file (exit status 130).
EOF
}
usage() { print_help >&2; exit 2; }
fail() { echo "render-farm: $*" >&2; exit 1; }

logins=":"
loginfile=""
jobs_per_machine=1
chunk=""
preroll=()
tool="$(cd "$(dirname "$0")/.." && pwd)/build/ffgl-host"
while (($#)); do
  case "$1" in -S|--sshloginfile|-j|--jobs|--chunk|--preroll|--host-tool) (($# >= 2)) || usage ;; esac
  case "$1" in
    -S) logins=$2; shift 2 ;;
    --sshloginfile) loginfile=$2; shift 2 ;;
    -j|--jobs) jobs_per_machine=$2; shift 2 ;;
    --chunk) chunk=$2; shift 2 ;;
    --preroll) preroll=(--preroll "$2"); shift 2 ;;
    --host-tool) tool=$2; shift 2 ;;
    -h|--help) print_help; exit 0 ;;
    -*) echo "render-farm: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
(($# >= 3)) || usage
plugin=$(realpath "$1") input=$(realpath "$2") outdir=$(realpath -m "$3")
shift 3
[ "${1:-}" != "--" ] || shift
render_options=("$@")
[[ "$jobs_per_machine" =~ ^[1-9][0-9]*$ ]] || fail "--jobs takes a positive number"
if [ -z "$chunk" ]; then
  chunk=600
  if [ "$logins" = ":" ] && [ -z "$loginfile" ] && ((jobs_per_machine == 1)); then chunk=0; fi
fi
[[ "$chunk" =~ ^(0|[1-9][0-9]*)$ ]] || fail "--chunk takes a number of frames"
[[ "${preroll[1]:-0}" =~ ^[0-9]+$ ]] || fail "--preroll takes a number of frames"
[ -x "$tool" ] || fail "no ffgl-host at $tool (--host-tool)"
command -v parallel >/dev/null || fail "GNU parallel is not installed (Debian package parallel)"

clips=()
if [ -d "$input" ]; then
  while IFS= read -r -d '' f; do clips+=("$f"); done < <(
    find "$input" -maxdepth 1 -type f -regextype posix-extended \
      -iregex '.*\.(mp4|mov|m4v|mkv|webm|avi|mpg|mpeg|ts)' -print0 | sort -z)
  ((${#clips[@]})) || fail "no clips in $input"
else
  clips=("$input")
fi
outputs=()
for clip in "${clips[@]}"; do
  out="$outdir/$(basename "$clip").mp4"
  for other in "${clips[@]}"; do [ "$out" != "$other" ] || fail "$out would replace a clip"; done
  outputs+=("$out")
done

# Long steps run in the background, so that a signal is handled at once rather
# than when the step ends; the step is stopped first.
children=()
run() {
  local status=0
  "$@" &
  children=($!)
  wait "$!" || status=$?
  children=()
  return "$status"
}
stop() {
  trap '' INT TERM HUP
  local pid
  for pid in "${children[@]}"; do
    # GNU parallel ignores an INT that comes before its handler is in place and
    # a TERM before its jobs start: one of the two ends it either way.
    kill -INT "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${children[@]}"; do wait "$pid" || true; done
  echo "render-farm: interrupted" >&2
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM
trap 'stop 129' HUP

# Chunks, joins and outputs in the making live in a work folder beside the
# outputs (the same file system, so an output appears whole), gone at the end.
# Its entries are numbered by clip: a clip's name may hold a % that ffmpeg would
# take for a frame number.
made_outdir=""
[ -d "$outdir" ] || made_outdir=1
mkdir -p "$outdir"
work=$(mktemp -d "$outdir/.render-farm.XXXXXX")
cleanup() {
  rm -rf "$work"
  [ -z "$made_outdir" ] || rmdir "$outdir" 2>/dev/null || true
}
trap cleanup EXIT

# The frame rate and frame count as ffgl-host reads the clip: decoded and set
# to that rate, which is not always the count the container or its packets give.
rate_of() {
  local info rate
  info=$(ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate,r_frame_rate \
    -of default=noprint_wrappers=1 "$1") || return 1
  rate=$(sed -n 's/^avg_frame_rate=//p' <<<"$info")
  [[ "$rate" =~ ^[1-9] ]] || rate=$(sed -n 's/^r_frame_rate=//p' <<<"$info")
  [[ "$rate" =~ ^[1-9] ]] && echo "$rate"
}
count_frames() {
  run ffmpeg -v error -nostdin -i "$1" -map 0:v:0 -r "$2" -f rawvideo -progress "$work/count" -nostats \
    -y /dev/null
}

# A clip in chunks is joined by `ffgl-host encode`, which encodes the chunks'
# frames exactly as `ffgl-host render` encodes a whole render of the clip.
join_chunks() {
  run "$tool" encode --in "$2/f-%06d.png" --like "$3" --out "$work/$1/joined.mp4" "${codec_options[@]}" >/dev/null
}

# --codec and --quality are the join's: chunks are pictures.
chunk_options=() codec_options=()
for ((k = 0; k < ${#render_options[@]}; k++)); do
  case ${render_options[k]} in
    --codec|--quality) codec_options+=("${render_options[k]}" "${render_options[k + 1]:-}"); ((++k)) ;;
    *) chunk_options+=("${render_options[k]}") ;;
  esac
done

# Three fields a job: the clip, the output and its own options, quoted.
quote() { local word; for word in "$@"; do printf '%q ' "$word"; done; }
jobs="$work/jobs"
: > "$jobs"
rates=() starts=()
njobs=0
for i in "${!clips[@]}"; do
  clip=${clips[$i]}
  rates[i]=$(rate_of "$clip") || fail "ffprobe cannot read a frame rate from $clip"
  count_frames "$clip" "${rates[i]}" || fail "ffmpeg cannot decode $clip"
  frames=$(sed -n 's/^frame=//p' "$work/count" | tail -n 1)
  [[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "$clip: no video frames"
  mkdir "$work/$i"
  if ((chunk == 0 || frames <= chunk)); then
    starts[i]=""
    printf '%s\0%s\0%s\0' "$clip" "$work/$i/whole.mp4" "$(quote "${render_options[@]}")" >> "$jobs"
    ((++njobs))
    continue
  fi
  starts[i]=$(seq -s ' ' 0 "$chunk" $((frames - 1)))
  for a in ${starts[i]}; do
    # The last chunk runs to the clip's end, wherever the count put it.
    b=$((a + chunk < frames ? a + chunk : 999999999))
    mkdir "$work/$i/$a"
    printf '%s\0%s\0%s\0' "$clip" "$work/$i/$a/f-%06d.png" \
      "$(quote "${chunk_options[@]}" --range "$a:$b" "${preroll[@]}")" >> "$jobs"
    ((++njobs))
  done
done

ssh_args=(-S "$logins")
[ -z "$loginfile" ] || ssh_args=(--sshloginfile "$loginfile")
echo "render-farm: $njobs jobs for ${#clips[@]} clip(s)" >&2
command="$(quote "$tool" render "$plugin")--offline --in {1} --out {2} {=3 uq() =} >/dev/null"
run parallel --will-cite "${ssh_args[@]}" -j "$jobs_per_machine" --halt now,fail=1 -0 -N 3 -a "$jobs" \
  "$command" || fail "a job failed"

shopt -s nullglob
for i in "${!clips[@]}"; do
  clip=${clips[$i]} out=${outputs[$i]}
  if [ -z "${starts[i]}" ]; then
    mv -f "$work/$i/whole.mp4" "$out"
    echo "render-farm: wrote $out" >&2
    continue
  fi
  # Each chunk's frames are numbered from 1: chunk A's frame k is the clip's
  # A+k. A chunk short of its range would leave a gap the join stops at.
  joined="$work/$i/joined"
  mkdir "$joined"
  for a in ${starts[i]}; do
    pngs=("$work/$i/$a"/f-*.png)
    [ "$a" = "${starts[i]##* }" ] || ((${#pngs[@]} == chunk)) ||
      fail "$clip: the chunk from frame $a gave ${#pngs[@]} frames, not $chunk"
    for f in "${pngs[@]}"; do
      k=$(basename "$f" .png); k=$((10#${k#f-}))
      mv "$f" "$(printf '%s/f-%06d.png' "$joined" $((a + k)))"
    done
  done
  join_chunks "$i" "$joined" "$clip" || fail "cannot join $clip"
  mv -f "$work/$i/joined.mp4" "$out"
  echo "render-farm: wrote $out" >&2
done
