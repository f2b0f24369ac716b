#!/usr/bin/env bash
# Builds and runs every test: the main build, then the threaded tests again
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# Reference outputs of an independent runtime for the network comparison tests.
if command -v node >/dev/null && command -v npm >/dev/null; then
  tests/reference/run.sh build
elif [ "${CI:-}" = true ]; then
  echo "node/npm not found: CI needs the network comparison" >&2
  exit 1
else
  echo "node/npm not found: the network comparison tests will be skipped"
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBFX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j"$(nproc)" --target threaded_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan -L ':threads$' --output-on-failure -j"$(nproc)"

# Windows: the cross-built DLL and programs under Wine, their output compared
# with the Linux build's above (tests/windows/).
scripts/build-windows.sh
tests/windows/run.sh
