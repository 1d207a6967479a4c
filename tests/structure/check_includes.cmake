# Fails when a file under tarvo/ includes a header of a layer above its own.
# The layers, lowest first; a layer may include its own headers and those of
# any layer below it. Inside the middle, route text uses routes, and routes
# use the gazetteer's places.
#   cmake -DSOURCE_DIR=<repository root> -P check_includes.cmake
set(layers platform network hierarchy gazetteer routing routetext engine api)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tarvo/*.h ${SOURCE_DIR}/tarvo/*.cpp ${SOURCE_DIR}/tarvo/*.c)
set(upward "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^tarvo/([a-z]+)/" _ ${file})
  list(FIND layers "${CMAKE_MATCH_1}" own)
  if(own EQUAL -1)
    continue()
  endif()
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
  message(FATAL_ERROR "Includes that reach a layer above their own (order: ${layers}):\n  ${text}")
endif()
message(STATUS "${count} files under tarvo/: every include points down")
