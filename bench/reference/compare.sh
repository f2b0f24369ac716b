#!/usr/bin/env bash
# Times our engine (orbfx net bench) and LiteRT.js (TensorFlow Lite in
# WebAssembly with XNNPACK, single-threaded, under Node) on the three networks
# and prints the median ms per inference of each and their ratio (orbfx / litert).
# Both run on the reference inputs squeezed from samples/astronaut.png.
# Usage: bench/reference/compare.sh [BUILD_DIR] [RUNS]
# Needs the orbfx and reference-inputs targets built, node and npm.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-50}
if [ ! -x "$build/orbfx" ]; then
    echo "compare: $build/orbfx not built (cmake --build $build --target orbfx)" >&2
    exit 1
fi

reference=$(bash "$root/tests/reference/run.sh" "$build" --runs "$runs")

printf '%-24s %12s %12s %8s  %s\n' network "orbfx ms" "litert ms" ratio "orbfx path"
for pair in seg:segmentation seg-landscape:segmentation_landscape face:face; do
    model=${pair%%:*}
    name=${pair#*:}
    line=$("$build/orbfx" net bench --model "$model" --runs "$runs" --input "$build/reference/$name.in.f32")
    ours=$(grep -oE '[0-9]+(\.[0-9]+)? ?ms' <<<"$line" | head -n 1 | grep -oE '[0-9]+(\.[0-9]+)?' || true)
    path=$(sed -n 's/.*path \([^ ]*\).*/\1/p' <<<"$line")
    theirs=$(sed -n "s/^litert $name: \([0-9.]*\) ms.*/\1/p" <<<"$reference")
    if [ -z "$ours" ] || [ -z "$theirs" ]; then
        echo "compare: no timing for $name (orbfx '${ours}', litert '${theirs}')" >&2
        exit 1
    fi
    awk -v n="$name" -v a="$ours" -v b="$theirs" -v p="$path" \
        'BEGIN { printf "%-24s %12.3f %12.3f %8.2f  %s\n", n, a, b, a / b, p }'
done
