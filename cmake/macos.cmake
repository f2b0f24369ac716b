# macOS slices through Zig (cmake/macos/zig-macos.cmake): only the plugin, a
# Mach-O bundle that links nothing but libSystem. GLEW is built static from
# Debian's source package (scripts/build-macos.sh fetches it) and finds the GL
# entry points in the OpenGL framework at run time (dlopen), as does
# ffgl/gl_core_apple.cpp for the GL 1.1 functions GLEW leaves to the system
# library: nothing links OpenGL.framework, whose stubs only the Apple SDK has.

# Frame pointers, as Apple's ABI wants: without them most functions' unwind
# information can only be DWARF, which the unwinder reads more slowly.
add_compile_options(-fno-omit-frame-pointer)
# Clang warns that vector arguments change the calling convention between the
# kernel paths' target flags; they pass only between internal functions.
add_compile_options(-Wno-psabi)

add_library(OpenGL::OpenGL INTERFACE IMPORTED)

# No GLU: its header comes only with the OpenGL framework.
include(cmake/glew_source.cmake)
orbfx_glew_from_source(GLEW_NO_GLU)

# The bundle is linked by ld64.lld with the C++ runtime Zig built for the
# slice (cmake/macos/link-bundle.sh): it keeps the exports to the list given
# (Zig's own linker exports all of libc++) and signs arm64 output ad hoc.
set(ORBFX_MACOS_RUNTIME "" CACHE PATH "The slice's libc++.a, libc++abi.a, libcompiler_rt.a and libSystem.tbd")
set(CMAKE_CXX_CREATE_SHARED_MODULE
  "${CMAKE_SOURCE_DIR}/cmake/macos/link-bundle.sh ${CMAKE_SYSTEM_PROCESSOR} ${ORBFX_MACOS_RUNTIME} <TARGET> <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES>")
set(CMAKE_SHARED_MODULE_SUFFIX "")
