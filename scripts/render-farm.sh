#!/usr/bin/env bash
# Renders clips through the plugin on several machines at once with GNU
# parallel: each clip is cut into chunks of frames, every chunk is one job
# (`ffgl-host render --offline --range A:B`) on whichever machine is free, and
# ffmpeg joins each clip's chunks. The joined clip equals a whole --offline
# render of it, frame for frame.
#
#   scripts/render-farm.sh [options] PLUGIN INPUT OUTDIR [-- RENDER OPTIONS]
#
# INPUT is a clip or a folder of clips; each becomes OUTDIR/NAME.mp4 with the
# clip's audio. RENDER OPTIONS go to every chunk's render (--set, --size).
# Options:
#   -S LOGINS        machines, as GNU parallel takes them: "8/render1,4/me@render2,:"
#                    (":" is this machine, the default; N/ caps its jobs)
#   --sshloginfile F the same, one per line
#   --chunk N        frames per chunk (default 600)
#   --preroll N      frames drawn before each chunk (default: ffgl-host's)
#   --host-tool PATH ffgl-host (default: build/ffgl-host beside this script)
# Every machine needs ffgl-host, the plugin, ffmpeg and the folders at the same
# paths (a shared folder, e.g. NFS), and ssh without a password prompt.
set -euo pipefail

usage() { sed -n '8,22p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
fail() { echo "render-farm: $*" >&2; exit 1; }

logins=":"
loginfile=""
chunk=600
preroll=()
tool="$(cd "$(dirname "$0")/.." && pwd)/build/ffgl-host"
while (($#)); do
  case "$1" in
    -S) logins=$2; shift 2 ;;
    --sshloginfile) loginfile=$2; shift 2 ;;
    --chunk) chunk=$2; shift 2 ;;
    --preroll) preroll=(--preroll "$2"); shift 2 ;;
    --host-tool) tool=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "render-farm: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
(($# >= 3)) || usage
plugin=$(realpath "$1") input=$(realpath "$2") outdir=$(realpath -m "$3")
shift 3
[ "${1:-}" != "--" ] || shift
render_options=("$@")
[[ "$chunk" =~ ^[1-9][0-9]*$ ]] || fail "--chunk takes a positive number of frames"
[ -x "$tool" ] || fail "no ffgl-host at $tool (--host-tool)"
command -v parallel >/dev/null || fail "GNU parallel is not installed (Debian package parallel)"
mkdir -p "$outdir"

clips=()
if [ -d "$input" ]; then
  while IFS= read -r -d '' f; do clips+=("$f"); done < <(
    find "$input" -maxdepth 1 -type f -regextype posix-extended \
      -iregex '.*\.(mp4|mov|m4v|mkv|webm|avi|mpg|mpeg|ts)' -print0 | sort -z)
  ((${#clips[@]})) || fail "no clips in $input"
else
  clips=("$input")
fi

# Chunks and joins live in a work folder beside the outputs, gone at the end.
work=$(mktemp -d "$outdir/.render-farm.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Frame count and rate as ffgl-host reads the clip.
probe() {
  ffprobe -v error -select_streams v:0 -count_packets \
    -show_entries stream=nb_read_packets,avg_frame_rate,r_frame_rate -of default=noprint_wrappers=1 "$1"
}

jobs="$work/jobs"
: > "$jobs"
declare -A rate_of
for clip in "${clips[@]}"; do
  name=$(basename "${clip%.*}")
  info=$(probe "$clip") || fail "ffprobe cannot read $clip"
  frames=$(sed -n 's/^nb_read_packets=//p' <<<"$info")
  rate=$(sed -n 's/^avg_frame_rate=//p' <<<"$info")
  [[ "$rate" =~ ^[1-9] ]] || rate=$(sed -n 's/^r_frame_rate=//p' <<<"$info")
  [[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "$clip: no video frames"
  rate_of[$name]=$rate
  for ((a = 0; a < frames; a += chunk)); do
    b=$((a + chunk < frames ? a + chunk : frames))
    mkdir -p "$work/$name/$a"
    printf '%s\t%s\t%s\n' "$clip" "$work/$name/$a" "$a:$b" >> "$jobs"
  done
done

ssh_args=(-S "$logins")
[ -z "$loginfile" ] || ssh_args=(--sshloginfile "$loginfile")
echo "render-farm: $(wc -l < "$jobs") chunks of ${#clips[@]} clip(s)" >&2
command="$(printf '%q ' "$tool" render "$plugin" "${preroll[@]}" "${render_options[@]}")"
command+="--in {1} --out {2}/f-%06d.png --offline --range {3} >/dev/null"
parallel --will-cite "${ssh_args[@]}" --halt now,fail=1 --colsep '\t' -a "$jobs" "$command" || fail "a chunk failed"

# Each chunk's frames are numbered from 1: chunk A's frame k is the clip's A+k.
for clip in "${clips[@]}"; do
  name=$(basename "${clip%.*}")
  joined="$work/$name/joined"
  mkdir -p "$joined"
  for dir in "$work/$name"/[0-9]*; do
    a=$(basename "$dir")
    for f in "$dir"/f-*.png; do
      k=$(basename "$f" .png); k=$((10#${k#f-}))
      mv "$f" "$(printf '%s/f-%06d.png' "$joined" $((a + k)))"
    done
  done
  # Encoded as ffgl-host encodes a whole render, with the clip's audio.
  partial="$outdir/.$name.partial-$$.mp4"
  size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0:s=x "$joined/f-000001.png")
  even=()
  [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] && ((BASH_REMATCH[1] % 2 == 0 && BASH_REMATCH[2] % 2 == 0)) &&
    even=(-pix_fmt yuv420p)
  ffmpeg -v error -nostdin -y -framerate "${rate_of[$name]}" -i "$joined/f-%06d.png" \
    -i "$clip" -map 0:v:0 -map '1:a?' -shortest "${even[@]}" "$partial" || { rm -f "$partial"; fail "cannot join $name"; }
  mv -f "$partial" "$outdir/$name.mp4"
  echo "render-farm: wrote $outdir/$name.mp4" >&2
done
