# orbfx_library(NAME DIRS dir... [EXCLUDE file.cpp...] [LIBS ...]): a static
# library of every .cpp in the given folders but the excluded names (another
# platform's files); an interface library while a folder is still empty.
function(orbfx_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# orbfx_gtest(NAME LIBS ... [LABELS ...]): one test program of every *_test.cpp
# in the calling folder, registered with CTest under the label NAME. LABELS
# threads marks programs that the sanitizer build runs too: their label becomes
# NAME:threads (one label, as discovered tests take a single value).
function(orbfx_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    ORBFX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORBFX_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set(label ${name})
  if("threads" IN_LIST ARG_LABELS)
    set(label ${name}:threads)
    add_dependencies(threaded_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS ${label})
endfunction()

# orbfx_glsl(TARGET HEADERS header.h ... TEXTS NAME file.glsl ... [VARS file.cmake]):
# defines each NAME (declared in the HEADERS) as the text of its file in the calling folder's
# glsl/, generated at build time (cmake/embed_glsl.cmake).
function(orbfx_glsl target)
  cmake_parse_arguments(ARG "" "VARS" "HEADERS;TEXTS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_glsl.cpp)
  file(GLOB deps CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/glsl/*)
  string(REPLACE ";" "|" texts "${ARG_TEXTS}")
  string(REPLACE ";" "|" headers "${ARG_HEADERS}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/glsl -DHEADERS=${headers}
            -DTEXTS=${texts} -DVARS=${ARG_VARS} -P ${PROJECT_SOURCE_DIR}/cmake/embed_glsl.cmake
    DEPENDS ${deps} ${ARG_VARS} ${PROJECT_SOURCE_DIR}/cmake/embed_glsl.cmake
    COMMENT "Embedding the GLSL texts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
