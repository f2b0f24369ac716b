#!/usr/bin/env bash
# Cross-builds the plugin, orbfx, ffgl-host and the tests that need no GPU for
# 64-bit ARM Linux into build-arm64/, installing what is missing first: the
# cross compiler, qemu-user to run the programs, and Debian's arm64 GL
# libraries and C/C++ runtime (multiarch). GoogleTest is built from Debian's
# source package.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo_cmd dpkg --add-architecture arm64
  $sudo_cmd apt-get update -qq
fi
scripts/install-deps.sh g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user googletest \
  libc6:arm64 libstdc++6:arm64 libglew-dev:arm64 libegl-dev:arm64 libopengl-dev:arm64 libgl-dev:arm64

cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DORBFX_BENCH=OFF
cmake --build build-arm64 -j"$(nproc)"
