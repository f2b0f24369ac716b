# Sourced by measure-flicker.sh and plot-flicker.sh: the clips they measure
# and the renders that measure them (orbfx measure). Clips are 1280x720 at 30 fps, H.264 at CRF 18.
FPS=30
STILL_SECONDS=4
PAN_STEP=4  # pixels per frame

ORBFX=build/orbfx
MODULE=build/VJOrbFX_Teletext.so

ensure_built() {
  [ -x "$ORBFX" ] && [ -f "$MODULE" ] || scripts/build.sh VJOrbFX_Teletext orbfx
}

encode() {  # encode OUT ffmpeg-input-and-filter-args...
  local out=$1
  shift
  [ -s "$out" ] || ffmpeg -v error -y "$@" -c:v libx264 -crf 18 -pix_fmt yuv420p "$out"
}

# A still picture filling 720p with light sensor noise that changes every frame.
noise_clip() {  # noise_clip PICTURE OUT
  encode "$2" -framerate $FPS -loop 1 -i "$1" -t $STILL_SECONDS \
    -vf "scale=1280:720:force_original_aspect_ratio=increase,crop=1280:720,noise=alls=8:allf=t"
}

# The picture 720 high at x = 500 on a grey strip; a 1280-wide window moves
# right by PAN_STEP pixels a frame, so the person moves left by as much and
# stays whole in the frame.
PAN_STRIP="scale=-2:720,pad=1280+${PAN_STEP}*$((STILL_SECONDS * FPS)):720:500:0:gray"
pan_clip() {  # pan_clip PICTURE OUT
  encode "$2" -framerate $FPS -loop 1 -i "$1" -t $STILL_SECONDS -vf "$PAN_STRIP,crop=1280:720:n*${PAN_STEP}:0"
}
# One second of the pan's frame N held still: where the mask settles for it.
pan_frame_clip() {  # pan_frame_clip PICTURE N OUT
  encode "$3" -framerate $FPS -loop 1 -i "$1" -t 1 -vf "$PAN_STRIP,crop=1280:720:$(($2 * PAN_STEP)):0"
}

# A public-domain portrait from Debian: scikit-image's "camera" picture (CC0,
# by Lav Varshney), taken out of the python3-skimage package without installing it.
portrait_picture() {  # portrait_picture DIR -> prints the path
  local dir=$1/python3-skimage
  if [ ! -s "$dir/camera.png" ]; then
    mkdir -p "$dir"
    (cd "$dir" && apt-get download python3-skimage >/dev/null 2>&1 && dpkg-deb -x python3-skimage_*.deb root &&
      cp root/usr/lib/python3/dist-packages/skimage/data/camera.png . && rm -rf root python3-skimage_*.deb)
  fi
  echo "$dir/camera.png"
}

stats_render() {  # stats_render CLIP CSV [orbfx measure options...]
  local clip=$1 csv=$2
  shift 2
  local log=${csv%.csv}.log
  "$ORBFX" measure "$MODULE" --in "$clip" --out "${csv%.csv}.mp4" --stats "$csv" "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
}

# Cells of a render that trail a reference render of the same clip (--tones
# files): per frame after the first second, the % of cells whose tone differs
# from the reference's in that frame and the % whose tone is neither the
# reference's in that frame nor in the one before (a colour left behind).
trailing_cells() {  # trailing_cells REFERENCE.txt RENDER.txt -> prints "DIFFER TRAILING"
  awk -v skip=$FPS 'NR == FNR { ref[FNR - 1] = $0; next }
    FNR - 1 >= skip {
      f = FNR - 1; now = ref[f]; before = ref[f - 1]; n = length($0)
      for (i = 1; i <= n; i++) {
        t = substr($0, i, 1)
        if (t != substr(now, i, 1)) { differ++; if (t != substr(before, i, 1)) trail++ }
      }
      cells += n
    }
    END { printf "%.2f %.2f\n", cells ? 100 * differ / cells : 0, cells ? 100 * trail / cells : 0 }' "$1" "$2"
}

# The mean of a CSV column over the frames after the first second.
mean_after_first_second() {  # mean_after_first_second CSV COLUMN
  awk -F, -v c="$2" -v skip=$FPS 'NR > 1 && $1 >= skip { s += $c; n++ } END { printf "%.2f", n ? s / n : 0 }' "$1"
}
