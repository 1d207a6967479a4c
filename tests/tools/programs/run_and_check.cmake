# run_and_check(NAME <what> COMMAND <program> <arguments>... [STATUS <code>]
#               [OUT <regex>] [ERR <regex>] [QUIET_ERR])
# Runs a program and stops the test with a message when its exit status is
# not STATUS (default 0), its standard output does not match OUT or its
# standard error does not match ERR (QUIET_ERR: must be empty).
function(run_and_check)
  cmake_parse_arguments(RUN "QUIET_ERR" "NAME;STATUS;OUT;ERR;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT DEFINED RUN_STATUS)
    set(RUN_STATUS 0)
  endif()
  if(NOT RUN_WORKING_DIRECTORY)
    set(RUN_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  execute_process(COMMAND ${RUN_COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${RUN_WORKING_DIRECTORY})
  set(seen "exit status ${status}\n--- standard output:\n${out}\n--- standard error:\n${err}")
  if(NOT status STREQUAL RUN_STATUS)
    message(FATAL_ERROR "${RUN_NAME}: expected exit status ${RUN_STATUS}, got ${seen}")
  endif()
  if(DEFINED RUN_OUT AND NOT out MATCHES "${RUN_OUT}")
    message(FATAL_ERROR "${RUN_NAME}: standard output should match '${RUN_OUT}'; ${seen}")
  endif()
  if(DEFINED RUN_ERR AND NOT err MATCHES "${RUN_ERR}")
    message(FATAL_ERROR "${RUN_NAME}: standard error should match '${RUN_ERR}'; ${seen}")
  endif()
  if(RUN_QUIET_ERR AND NOT err STREQUAL "")
    message(FATAL_ERROR "${RUN_NAME}: standard error should be empty; ${seen}")
  endif()
endfunction()
