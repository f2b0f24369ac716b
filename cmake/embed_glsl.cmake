# Writes OUT, a C++ file defining each text of TEXTS (NAME|FILE|NAME|FILE...,
# files relative to DIR) as a raw string literal in namespace fx, after including
# HEADERS (HEADER|HEADER...), which declare them. A file's text is its bytes after the comment
# lines it starts with; a line `#include "other.glsl"` stands for the text of
# that file (beside it); @NAME@ is the value VARS (a CMake file) sets.
# cmake -DOUT=.. -DDIR=.. -DHEADERS=.. -DTEXTS=.. [-DVARS=..] -P embed_glsl.cmake

function(glsl_text path out)
  file(READ "${path}" text)
  # The leading comment lines are notes on the file, not part of the text.
  while(text MATCHES "^//[^\n]*\n")
    string(REGEX REPLACE "^//[^\n]*\n" "" text "${text}")
  endwhile()
  # @NAME@: a number shared with the C++ side (VARS, a CMake file of set()s).
  string(CONFIGURE "${text}" text @ONLY)
  get_filename_component(dir "${path}" DIRECTORY)
  while(text MATCHES "#include \"([^\"]+)\"\n")
    set(name "${CMAKE_MATCH_1}")
    glsl_text("${dir}/${name}" inner)
    string(REPLACE "#include \"${name}\"\n" "${inner}" text "${text}")
  endwhile()
  if(text MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${path}: the text holds the literal's delimiter")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(VARS)
  include("${VARS}")
endif()
set(cpp "// Generated from the .glsl files by cmake/embed_glsl.cmake; edit those instead.\n")
string(REPLACE "|" ";" HEADERS "${HEADERS}")
foreach(header ${HEADERS})
  string(APPEND cpp "#include \"${header}\"\n")
endforeach()
string(APPEND cpp "\nnamespace fx {\n")
string(REPLACE "|" ";" TEXTS "${TEXTS}")
list(LENGTH TEXTS count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET TEXTS ${i} name)
  list(GET TEXTS ${j} file)
  glsl_text("${DIR}/${file}" text)
  string(APPEND cpp "\nextern const char ${name}[] = R\"glsl(${text})glsl\";\n")
endforeach()
string(APPEND cpp "\n}  // namespace fx\n")
# Rewritten only when it changes, so an edit elsewhere rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL cpp)
  file(WRITE "${OUT}" "${cpp}")
endif()
