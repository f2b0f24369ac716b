#!/usr/bin/env bash
# The main job: build the plugin and the headless host, then run the sample picture through them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh VJOrbFX_Teletext ffgl-host
./build/ffgl-host render build/VJOrbFX_Teletext.so --in samples/astronaut.png --out astronaut-teletext.png
