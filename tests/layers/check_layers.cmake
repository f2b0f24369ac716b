# The project's layers and which folders each may include, checked over every
# source file: cmake -DROOT=<tree> -P check_layers.cmake. Fails on an include
# of a folder not listed for the including folder. tests/ and bench/ may
# include anything and are not checked.

cmake_minimum_required(VERSION 3.20)

# Bottom first: a folder may only include folders listed before it.
set(layers nn ffgl render analysis looks plugin host tools)
set(nn_may_include)
set(ffgl_may_include)
set(render_may_include)
set(analysis_may_include nn render)
set(looks_may_include render)
set(plugin_may_include ffgl render analysis looks)
set(host_may_include ffgl render looks)
set(tools_may_include nn analysis host)

set(project_folders ${layers} tests bench)
set(problems)

set(below)
foreach(layer IN LISTS layers)
  foreach(dep IN LISTS ${layer}_may_include)
    if(NOT dep IN_LIST below)
      list(APPEND problems "${layer} may include ${dep}, which is not below it")
    endif()
  endforeach()
  list(APPEND below ${layer})

  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" folder "${line}")
      if(folder STREQUAL layer OR NOT folder IN_LIST project_folders)
        continue()
      endif()
      if(NOT folder IN_LIST ${layer}_may_include)
        string(STRIP "${line}" line)
        list(APPEND problems "${source} includes ${folder}/: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes that do not point down:\n  ${text}")
endif()
