# tarvo-index on a copy of the sample network whose gazetteer index is
# missing: the network opens again; a damaged gazetteer leaves the index
# alone. Run with -DINDEX=<tarvo-index> -DTARVO=<tarvo> -DSAMPLE=<SAMPLE.NET>
# -DWORK=<scratch folder>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_and_check.cmake)

file(REMOVE_RECURSE ${WORK})
get_filename_component(sample_dir ${SAMPLE} DIRECTORY)
file(GLOB sample_files ${sample_dir}/SAMPLE.*)
file(COPY ${sample_files} DESTINATION ${WORK})
file(REMOVE ${WORK}/SAMPLE.GDX)

run_and_check(NAME "help" COMMAND ${INDEX} --help OUT "Usage: tarvo-index.*NETWORK.*Exit status" QUIET_ERR)
run_and_check(NAME "version" COMMAND ${INDEX} --version OUT "^tarvo-index [0-9]+\\.[0-9]+\\.[0-9]+\n$" QUIET_ERR)
run_and_check(NAME "no network" COMMAND ${INDEX} STATUS 2 ERR "give the network")
run_and_check(NAME "unknown option" COMMAND ${INDEX} ${WORK}/SAMPLE --fast STATUS 2 ERR "no option --fast")
run_and_check(NAME "two networks" COMMAND ${INDEX} a b STATUS 2 ERR "not also \"b\"")
run_and_check(NAME "no gazetteer" COMMAND ${INDEX} ${WORK}/NONE STATUS 1
              ERR "cannot read .*NONE.GAZ: No such file or directory")

run_and_check(NAME "index built" COMMAND ${INDEX} ${WORK}/SAMPLE OUT "SAMPLE.GDX: 13 places indexed" QUIET_ERR)
run_and_check(NAME "network opens" COMMAND ${TARVO} places ${WORK}/SAMPLE.NET Br 1 OUT "^Brackwater")

file(READ ${WORK}/SAMPLE.GDX index HEX)
file(WRITE ${WORK}/SAMPLE.GAZ "a text file, not a whole number of place records")
run_and_check(NAME "damaged gazetteer" COMMAND ${INDEX} ${WORK}/SAMPLE.NET STATUS 1 ERR "is not a gazetteer")
file(READ ${WORK}/SAMPLE.GDX after HEX)
if(NOT after STREQUAL index)
  message(FATAL_ERROR "a damaged gazetteer changed the index")
endif()
