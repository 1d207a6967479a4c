# Runs telvane-console with ARGS (comma-separated) and fails unless it exits
# with EXIT, writes text matching PATTERN to STREAM (stdout or stderr) and
# nothing to the other stream. STREAM full sends standard output to
# /dev/full and matches PATTERN against standard error.
string(REPLACE "," ";" args "${ARGS}")
if(STREAM STREQUAL "full")
  execute_process(COMMAND ${CONSOLE} ${args} RESULT_VARIABLE code OUTPUT_FILE /dev/full ERROR_VARIABLE err)
  set(out "")
  set(STREAM stderr)
else()
  execute_process(COMMAND ${CONSOLE} ${args}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(STREAM STREQUAL "stdout")
  set(expected "${out}")
  set(other "${err}")
else()
  set(expected "${err}")
  set(other "${out}")
endif()
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT expected MATCHES "${PATTERN}")
  message(FATAL_ERROR "${STREAM} does not match '${PATTERN}':\n${expected}")
endif()
if(NOT other STREQUAL "")
  message(FATAL_ERROR "the other stream is not empty:\n${other}")
endif()
