# Fails unless the dynamic symbols a library defines and exports are exactly
# the names in EXPECTED, apart from the C++ symbols of the namespace
# NAMESPACE when one is given (its classes' members, type information and
# virtual tables). A lower-case type letter other than u, v or w marks a
# local symbol, which no one can bind to (instrumented builds keep a few in
# the dynamic table).
#   cmake -DLIBRARY=<file> -DEXPECTED=<name,name,...> [-DNAMESPACE=<name>] -P check_exports.cmake
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
if(NAMESPACE)
  string(LENGTH "${NAMESPACE}" length)
  set(own "^_ZN?K?${length}${NAMESPACE}|^_ZT[ISV]NK?${length}${NAMESPACE}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(names "")
foreach(line ${lines})
  if(NOT line MATCHES "^[0-9a-f]* *([A-Za-z]) (.+)$")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(type MATCHES "^[a-tx-z]$" OR (own AND name MATCHES "${own}"))
    continue()
  endif()
  list(APPEND names ${name})
endforeach()
list(SORT names)
string(REPLACE "," ";" EXPECTED "${EXPECTED}")
list(SORT EXPECTED)
if(NOT names STREQUAL EXPECTED)
  message(FATAL_ERROR "exported symbols:\n${names}\nexpected:\n${EXPECTED}")
endif()
