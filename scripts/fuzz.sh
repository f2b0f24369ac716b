#!/usr/bin/env bash
# Fuzzes the module's plugMain under AddressSanitizer and UndefinedBehaviorSanitizer:
# a quarter of the time without GL work (metadata and parameter codes), the rest
# with instances, frames and resizes on a headless GL context, checking the
# host's GL state after every call. Prints each run's seed to replay it with
#   build-asan/ffgl-fuzz build-asan/VJOrbFX_Teletext.so --mode gl --seed N --seconds S
# Usage: scripts/fuzz.sh [SECONDS]   (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
scripts/install-deps.sh
scripts/build-sanitized.sh ffgl-fuzz VJOrbFX_Teletext
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
quarter=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s / 4 }')
rest=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s - s / 4 }')
build-asan/ffgl-fuzz build-asan/VJOrbFX_Teletext.so --mode params --seconds "$quarter"
build-asan/ffgl-fuzz build-asan/VJOrbFX_Teletext.so --mode gl --seconds "$rest"
