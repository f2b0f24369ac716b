# orbfx_glew_from_source([DEFINITION...]): GLEW::GLEW as a static library
# built from GLEW's unpacked source tree in ORBFX_GLEW_SOURCE (the cross builds
# fetch it with scripts/fetch-glew.sh), with the given compile definitions.
function(orbfx_glew_from_source)
  set(ORBFX_GLEW_SOURCE "" CACHE PATH "GLEW's unpacked source tree (include/, src/glew.c)")
  if(NOT EXISTS "${ORBFX_GLEW_SOURCE}/src/glew.c")
    message(FATAL_ERROR "ORBFX_GLEW_SOURCE='${ORBFX_GLEW_SOURCE}' holds no src/glew.c; "
                        "scripts/fetch-glew.sh fetches GLEW")
  endif()
  add_library(orbfx_glew STATIC ${ORBFX_GLEW_SOURCE}/src/glew.c)
  target_compile_definitions(orbfx_glew PUBLIC GLEW_STATIC ${ARGN})
  target_include_directories(orbfx_glew SYSTEM PUBLIC ${ORBFX_GLEW_SOURCE}/include)
  target_compile_options(orbfx_glew PRIVATE -w)
  add_library(GLEW::GLEW ALIAS orbfx_glew)
endfunction()
