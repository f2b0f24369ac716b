#!/usr/bin/env bash
# Cross-builds the plugin and the command-line tools for 64-bit Windows into
# build-windows/ (VJOrbFX_Teletext.dll, ffgl-host.exe, orbfx.exe and the
# Windows tests), installing what is missing first. GLEW is compiled in from
# Debian's source package (scripts/fetch-glew.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# mingw-w64's POSIX-thread flavour has std::thread and std::mutex; googletest
# is the GoogleTest source, cross-built for the tests.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  googletest

glew_dir=build-windows/glew
scripts/fetch-glew.sh "$glew_dir"

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DORBFX_BENCH=OFF -DORBFX_GLEW_SOURCE="$PWD/$glew_dir"
cmake --build build-windows -j"$(nproc)"
