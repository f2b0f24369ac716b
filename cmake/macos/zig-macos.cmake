# Cross build of one macOS slice with Zig's clang, Darwin libc headers and
# libc++ (cmake/macos/package.json), no Apple SDK. scripts/build-macos.sh sets
# ORBFX_MACOS_ARCH (arm64 or x86_64) and ORBFX_ZIG (the zig executable); the
# platform's own settings are in cmake/macos.cmake.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 20)  # Darwin 20: macOS 11
set(CMAKE_SYSTEM_PROCESSOR ${ORBFX_MACOS_ARCH})
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0 CACHE STRING "")
set(CMAKE_OSX_SYSROOT "" CACHE PATH "")
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "")

if(ORBFX_MACOS_ARCH STREQUAL "arm64")
  set(zig_target aarch64-macos.11.0)
else()
  set(zig_target x86_64-macos.11.0)
endif()
set(CMAKE_C_COMPILER ${ORBFX_ZIG} cc -target ${zig_target})
set(CMAKE_CXX_COMPILER ${ORBFX_ZIG} c++ -target ${zig_target})
set(CMAKE_AR /usr/bin/llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/llvm-ranlib-14 CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
