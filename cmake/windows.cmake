# Windows x64 through mingw-w64 (cmake/mingw-w64-x86_64.cmake): the same
# targets as on Linux, with GLEW built static from Debian's source package
# (scripts/build-windows.sh fetches it) and nothing but system DLLs at run time.

# No libstdc++, libgcc or winpthread DLL beside the plugin or the programs.
add_link_options(-static -static-libgcc -static-libstdc++)

# GCC keeps only 16-byte stack alignment on Win64 yet spills 32- and 64-byte
# vectors with aligned moves (GCC bug 54412): a kernel that comes to spill one
# would fault on Windows alone. The assembler makes such moves unaligned, which
# costs nothing on aligned data.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# Programs import opengl32 delayed, loaded at its first use, so that a machine
# without it gets the program's own one-line message instead of the loader's
# dialog. The plugin imports it plainly: its host has it loaded already.
find_library(ORBFX_OPENGL32 opengl32 REQUIRED)
execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${ORBFX_OPENGL32}
                OUTPUT_VARIABLE gl_symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "__imp_[A-Za-z0-9_]+" gl_exports "${gl_symbols}")
list(TRANSFORM gl_exports REPLACE "^__imp_" "")
list(JOIN gl_exports "\n" gl_exports)
file(WRITE ${CMAKE_BINARY_DIR}/opengl32.def "LIBRARY opengl32.dll\nEXPORTS\n${gl_exports}\n")
execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${CMAKE_BINARY_DIR}/opengl32.def
                        --output-delaylib ${CMAKE_BINARY_DIR}/libopengl32-delay.a
                COMMAND_ERROR_IS_FATAL ANY)
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
set_target_properties(OpenGL::OpenGL PROPERTIES INTERFACE_LINK_LIBRARIES
  "$<IF:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,${CMAKE_BINARY_DIR}/libopengl32-delay.a,opengl32>")

include(cmake/glew_source.cmake)
orbfx_glew_from_source()
target_link_libraries(orbfx_glew PUBLIC OpenGL::OpenGL)

# stb is header-only; take Debian's copy without the rest of the host's headers.
find_path(ORBFX_STB_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${ORBFX_STB_DIR}/stb DESTINATION ${CMAKE_BINARY_DIR}/stb-include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/stb-include)
