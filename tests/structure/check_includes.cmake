# Fails when a file under tarvo/ includes a header of a layer above its own
# or anything of tools/, and when a file under tools/ includes a header of a
# tool's folder its own may not use.
#   cmake -DSOURCE_DIR=<repository root> -P check_includes.cmake
cmake_minimum_required(VERSION 3.20)

# The engine's layers, lowest first; a layer may include its own headers and
# those of any layer below it. Inside the middle, route text uses routes, and
# routes use the gazetteer's places.
set(layers platform network hierarchy gazetteer routing routetext engine api)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tarvo/*.h ${SOURCE_DIR}/tarvo/*.cpp ${SOURCE_DIR}/tarvo/*.c)
set(upward "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^tarvo/([a-z]+)/" _ ${file})
  list(FIND layers "${CMAKE_MATCH_1}" own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} tools REGEX "^[ \t]*#[ \t]*include[ \t]*\"tools/")
  foreach(line IN LISTS tools)
    string(STRIP "${line}" line)
    list(APPEND upward "${file}: ${line}")
  endforeach()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"tarvo/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"tarvo/([a-z]+)/" _ "${line}")
    list(FIND layers "${CMAKE_MATCH_1}" included)
    if(included GREATER own)
      string(STRIP "${line}" line)
      list(APPEND upward "${file}: ${line}")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(upward)
  list(JOIN upward "\n  " text)
  message(FATAL_ERROR "Includes that reach a layer above their own (order: ${layers}) or tools/:\n  ${text}")
endif()
message(STATUS "${count} files under tarvo/: every include points down")

# Each folder of tools/ and the other folders of tools/ whose headers it may
# include (the engine's it may include at will). The program (tarvo) stands
# on the service, the drawing and the lookup; the service on the lookup and
# on the drawing's network map, which places its answers; nothing stands on
# the program. arguments (what every tool's command line shares),
# codepage, json, polygons, netwriter and output (files written whole) are
# the shared libraries below them. A new folder fails until it is given its line here.
set(rooms arguments codepage netwriter output polygons json lookup drawing serve tarvo tarvo-build tarvo-index tarvo-prepare osm-tile
  telvane-console)
set(may_arguments "")
set(may_codepage "")
set(may_netwriter "")
set(may_output "")
set(may_polygons "")
set(may_json codepage polygons)
set(may_lookup codepage)
set(may_drawing codepage json output)
set(may_serve codepage drawing json lookup polygons)
set(may_tarvo arguments codepage drawing json lookup output polygons serve)
set(may_tarvo-build arguments codepage netwriter)
set(may_tarvo-index arguments netwriter)
set(may_tarvo-prepare arguments netwriter tarvo-build)
set(may_osm-tile arguments netwriter output tarvo-build)
set(may_telvane-console "")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.in)
set(across "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^tools/([a-z0-9-]+)/" _ ${file})
  set(own "${CMAKE_MATCH_1}")
  if(NOT own IN_LIST rooms)
    list(APPEND across "${file}: tools/${own} is not in the list of tools' folders")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"tools/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"tools/([a-z0-9-]+)/" _ "${line}")
    set(included "${CMAKE_MATCH_1}")
    if(NOT included STREQUAL own AND NOT included IN_LIST may_${own})
      string(STRIP "${line}" line)
      string(REPLACE ";" ", " allowed "${may_${own}}")
      list(APPEND across "${file}: ${line} (tools/${own} may include: ${allowed})")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(across)
  list(JOIN across "\n  " text)
  message(FATAL_ERROR "Includes that reach a tool's folder they may not use:\n  ${text}")
endif()
message(STATUS "${count} files under tools/: every include reaches a folder its own may use")
