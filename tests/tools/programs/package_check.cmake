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
set(root ${WORK}/root)
run_and_check(NAME "unpack" COMMAND dpkg-deb -x ${packages} ${root})

# Depends names the package of every shared library a program or libtarvo.so
# needs, found from the binaries themselves, and Leaflet, which the map
# page of tarvo serve reads at run time.
execute_process(COMMAND dpkg-deb -f ${packages} Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE " *\\([^)]*\\)" "" depended "${depends}")
string(REPLACE ", " ";" depended "${depended}")
file(GLOB binaries ${root}/usr/bin/* ${root}/usr/lib/libtarvo.so.*.*)
set(needed "")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" lines "${dynamic}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" soname "${line}")
    if(NOT soname MATCHES "^libtarvo\\.")
      list(APPEND needed ${soname})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES needed)
if(NOT needed)
  message(FATAL_ERROR "no shared library found in the packaged programs: ${binaries}")
endif()
foreach(soname IN LISTS needed)
  # Lines "package[:arch][, package...]: path"; another architecture's
  # copy (libc6-i386) may hold the same name, so one owner in Depends is enough.
  execute_process(COMMAND dpkg -S "*/${soname}" OUTPUT_VARIABLE owners RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]+" lines "${owners}")
  set(named OFF)
  set(candidates "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ": /.*" "" line "${line}")
    string(REPLACE ", " ";" line "${line}")
    foreach(owner IN LISTS line)
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      list(APPEND candidates ${owner})
      if(owner IN_LIST depended)
        set(named ON)
      endif()
    endforeach()
  endforeach()
  if(NOT status EQUAL 0 OR NOT candidates)
    message(FATAL_ERROR "no installed package holds ${soname}, which the packaged programs need")
  endif()
  if(NOT named)
    message(FATAL_ERROR "Depends lacks the package of ${soname} (${candidates}): ${depends}")
  endif()
endforeach()
if(NOT "libjs-leaflet" IN_LIST depended)
  message(FATAL_ERROR "Depends lacks libjs-leaflet, which the map page reads: ${depends}")
endif()
foreach(program tarvo tarvo-build tarvo-index)
  run_and_check(NAME "run path of ${program}" COMMAND readelf -d ${root}/usr/bin/${program}
                OUT "RUNPATH.*\\$ORIGIN/\\.\\./lib")
endforeach()
set(ENV{LD_LIBRARY_PATH} "")
run_and_check(NAME "unpacked tarvo-build --version" COMMAND ${root}/usr/bin/tarvo-build --version
              OUT "^tarvo-build [0-9.]+\n$")
run_and_check(NAME "unpacked tarvo routes" COMMAND ${root}/usr/bin/tarvo route ${SAMPLE} Aldmoor Fellgate
              OUT "From: Aldmoor")
