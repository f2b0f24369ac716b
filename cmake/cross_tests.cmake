# The cross builds' tests (tests/windows under Wine, tests/arm64 under
# qemu-user): GoogleTest from Debian's source built with the cross toolchain,
# and cross_gtest.
set(INSTALL_GTEST OFF)
set(BUILD_GMOCK OFF)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# cross_gtest(NAME TESTS file... [SOURCES ...] [LIBS ...] [BUILD_DIR dir]): one
# program of the named test files (paths under tests/), run whole as one CTest
# test (starting the emulator per test case costs too much). The files are
# named one by one: a new test that needs the build machine's platform must not
# break a cross build. BUILD_DIR is where the tests find built data.
function(cross_gtest name)
  cmake_parse_arguments(ARG "" "BUILD_DIR" "TESTS;SOURCES;LIBS" ${ARGN})
  if(NOT ARG_BUILD_DIR)
    set(ARG_BUILD_DIR ${CMAKE_BINARY_DIR})
  endif()
  list(TRANSFORM ARG_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/)
  add_executable(${name} ${ARG_TESTS} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    ORBFX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORBFX_BUILD_DIR="${ARG_BUILD_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# picture-diff, which compares a cross-built render with the build machine's.
add_executable(picture-diff ${CMAKE_SOURCE_DIR}/tests/picture_diff.cpp)
target_link_libraries(picture-diff PRIVATE fxhost)
set_target_properties(picture-diff PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
