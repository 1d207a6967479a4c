# Makes the Debian package from the build and checks it as a clean system
# would meet it: its file list (library, public headers, tools, guides; no
# internal header), its dependencies, the run paths of its programs, and the
# tools run from the unpacked tree on the sample network.
# Run with -DBUILD=<build folder> -DWORK=<scratch folder> -DSAMPLE=<SAMPLE.NET>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_and_check.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run_and_check(NAME "cpack" COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
              WORKING_DIRECTORY ${BUILD})
file(GLOB packages ${WORK}/tarvo_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/tarvo ./usr/bin/tarvo-build ./usr/bin/tarvo-index ./usr/lib/libtarvo.so.1
             ./usr/include/tarvo/api/tarvo.h ./usr/include/tarvo/engine/routeing_engine.h
             ./usr/lib/pkgconfig/tarvo.pc ./usr/lib/cmake/Tarvo/TarvoConfig.cmake
             ./usr/share/doc/tarvo/network-builder.md)
  string(FIND "${contents}" " ${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "guard\\.h|handle_registry\\.h")
  message(FATAL_ERROR "the package carries internal headers:\n${contents}")
endif()
run_and_check(NAME "dependencies" COMMAND dpkg-deb -f ${packages} Depends OUT "libc6.*libstdc\\+\\+6")

set(root ${WORK}/root)
run_and_check(NAME "unpack" COMMAND dpkg-deb -x ${packages} ${root})
foreach(program tarvo tarvo-build tarvo-index)
  run_and_check(NAME "run path of ${program}" COMMAND readelf -d ${root}/usr/bin/${program}
                OUT "RUNPATH.*\\$ORIGIN/\\.\\./lib")
endforeach()
set(ENV{LD_LIBRARY_PATH} "")
run_and_check(NAME "unpacked tarvo-build --version" COMMAND ${root}/usr/bin/tarvo-build --version
              OUT "^tarvo-build [0-9.]+\n$")
run_and_check(NAME "unpacked tarvo routes" COMMAND ${root}/usr/bin/tarvo route ${SAMPLE} Aldmoor Fellgate
              OUT "From: Aldmoor")
