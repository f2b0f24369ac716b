#!/usr/bin/env bash
# Writes the reference inputs and the LiteRT.js reference outputs into
# BUILD/reference for the network comparison tests (tests/models) and, when
# reference-face-crop is built, the face stage's (tests/face).
# Usage: tests/reference/run.sh [BUILD_DIR] [--runs N]
# Needs node and npm; installs the pinned packages from package-lock.json into
# BUILD/reference/node (once, again when the lockfile changes).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift $(( $# > 0 ? 1 : 0 ))

for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "run-reference: $tool not found" >&2; exit 1; }
done
if [ ! -x "$build/reference-inputs" ]; then
    echo "run-reference: $build/reference-inputs not built (cmake --build $build --target reference-inputs)" >&2
    exit 1
fi

data="$build/reference"
modules="$data/node"
mkdir -p "$modules"
"$build/reference-inputs" "$root/samples/astronaut.png" "$data"
if [ -x "$build/reference-face-crop" ]; then
    "$build/reference-face-crop" "$root/samples/astronaut.png" "$data"
else
    rm -f "$data/face_crop."*
    echo "run-reference: $build/reference-face-crop not built: no face stage reference" >&2
fi

if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
node "$here/run-reference.mjs" "$modules" "$data" "$@"
