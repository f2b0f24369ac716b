# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu. The C
# and C++ runtimes come from the cross packages (/usr/aarch64-linux-gnu), the
# GL libraries from Debian's arm64 packages installed side by side (multiarch,
# /usr/lib/aarch64-linux-gnu). Programs run under qemu-user on Debian's arm64
# C and C++ runtime (libc6:arm64, found at /lib/ld-linux-aarch64.so.1): with
# the cross packages' libc (qemu-aarch64 -L /usr/aarch64-linux-gnu), creating
# a thread never returns under Debian 12's qemu-user 7.2.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_AR ${triple}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triple} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
