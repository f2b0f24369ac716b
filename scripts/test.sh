#!/usr/bin/env bash
# Builds and runs every test: the main build; the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, with a fuzzing run; then the
# threaded, end-to-end and GL-side analyser tests under ThreadSanitizer; the
# Windows build under Wine; the 64-bit ARM build under qemu-user; the release
# archives.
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

# --- AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite, then two
# minutes of fuzzing plugMain. The reference outputs do not depend on the build.
scripts/build-sanitized.sh
ln -sfn "$PWD/build/reference" build-asan/reference
asan_ctest() {
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"
}
# LeakSanitizer's own tracer can crash while it stops a process's threads for
# the leak check at exit ("Tracer caught signal 11", "LeakSanitizer has
# encountered a fatal error"): no finding about our code. Only then do the
# failed tests run once more; any other failure stands.
if ! asan_ctest 2>&1 | tee build-asan/ctest.log; then
  grep -q 'LeakSanitizer has encountered a fatal error' build-asan/ctest.log || exit 1
  echo "LeakSanitizer's tracer crashed: running the failed tests once more"
  asan_ctest --rerun-failed
fi
scripts/fuzz.sh 120

# --- ThreadSanitizer: the threaded tests, end to end and the GL side of the
# analyser, with assertions on as in the AddressSanitizer build.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBFX_BENCH=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j"$(nproc)" --target threaded_tests test_analysis
ln -sfn "$PWD/build/reference" build-tsan/reference
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizers/tsan.supp"
ctest --test-dir build-tsan -L ':threads$' --output-on-failure -j"$(nproc)"
ctest --test-dir build-tsan -R '^SubjectGl\.' --output-on-failure -j"$(nproc)"

# Windows, 64-bit ARM and macOS: the cross-built programs under Wine
# (tests/windows/) and under qemu-user (tests/arm64/), their output compared
# with the Linux build's above; the macOS bundle, which nothing here can run,
# checked file by file (tests/macos/). The release archives are packed from the
# four builds first: the Windows stage renders the zip's DLL in a new Wine
# prefix, each tarball's programs run from the unpacked tarball, and the macOS
# checks read the bundle unpacked from its zip.
scripts/build-windows.sh
scripts/build-arm64.sh
scripts/build-macos.sh
scripts/package.sh --no-build
tests/windows/run.sh
ctest --test-dir build-arm64 --output-on-failure -j"$(nproc)"
tests/release/tarball_renders.sh
tests/release/arm64_tarball.sh
tests/release/macos_zip.sh
