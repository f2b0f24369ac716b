#!/usr/bin/env bash
# The main job: build, then run the plugin through the headless host on the sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
./build/ffgl-host render build/VJOrbFX_Teletext.so --in samples/astronaut.png --out astronaut-teletext.png --frames 60
