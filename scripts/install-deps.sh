#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, when any is missing,
# and those named on the command line (scripts/build-windows.sh adds its own).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libglew-dev libegl-dev libopengl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  ffmpeg parallel clang-format
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm run the independent runtime the networks are compared against.
# Any node that is already there will do (some ship npm inside the nodejs package).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
