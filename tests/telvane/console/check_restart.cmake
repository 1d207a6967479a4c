# The console keeps its rows across a restart: a scripted run saves them to
# STATE, and the next run restores and lists them. A damaged state file is
# reported and the control starts from its defaults.
file(REMOVE "${STATE}")
set(common --module ${MODULE} --registry ${REGISTRY} --state ${STATE})

execute_process(COMMAND ${CONSOLE} ${common} --screenshot ${SCREENSHOT} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS "${STATE}")
  message(FATAL_ERROR "the scripted run failed (${code}) or saved no state:\n${err}")
endif()

execute_process(COMMAND ${CONSOLE} ${common} --print-rows RESULT_VARIABLE code OUTPUT_VARIABLE rows ERROR_VARIABLE err)
# The order depends on when the real-time ticks fell; the rows do not.
string(STRIP "${rows}" rows)
string(REPLACE "\n" ";" rows "${rows}")
list(SORT rows)
set(expected "--\t32\tHarbour Office;--\t33\t01632 960555;--\t34\tNight Service;--\t35\t01632 960777;204\t31\t01632 960001")
if(NOT code EQUAL 0 OR NOT rows STREQUAL expected)
  message(FATAL_ERROR "restored rows (exit ${code}):\n${rows}\nexpected:\n${expected}\n${err}")
endif()

# Cut the file short: the console must refuse it, say so, and list no rows.
file(SIZE "${STATE}" size)
math(EXPR half "${size} / 2")
execute_process(COMMAND truncate -s ${half} ${STATE} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot truncate ${STATE}")
endif()
execute_process(COMMAND ${CONSOLE} ${common} --print-rows RESULT_VARIABLE code OUTPUT_VARIABLE rows ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT rows STREQUAL "" OR NOT err MATCHES "damaged or not a console state")
  message(FATAL_ERROR "a truncated state file (exit ${code}):\nstdout:\n${rows}\nstderr:\n${err}")
endif()
