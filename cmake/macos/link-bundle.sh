#!/usr/bin/env bash
# link-bundle.sh ARCH RUNTIME OUT [-exported_symbols_list FILE] INPUT...: links a
# macOS bundle (MH_BUNDLE, minimum macOS 11.0) with Debian's ld64.lld 16 from
# the objects and static libraries given, the C++ runtime Zig built for the
# slice and libSystem's stubs (all in RUNTIME); arm64 output is signed ad hoc.
# Version 16, not 14: ld64.lld 14 leaves every unwind entry that falls back to
# DWARF pointing at the first DWARF record (some arm64 kernels and C++ runtime
# functions need one), so an exception passing such a frame would not unwind.
set -euo pipefail
arch=$1 runtime=$2 out=$3
shift 3
exec ld64.lld-16 -arch "$arch" -platform_version macos 11.0 11.0 -bundle -dead_strip -o "$out" "$@" \
  "$runtime/libc++.a" "$runtime/libc++abi.a" "$runtime/libcompiler_rt.a" -L"$runtime" -lSystem
