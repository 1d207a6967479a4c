# Installs the build into a scratch prefix and uses the installed tree alone:
# its headers compile by themselves, a C host builds and routes on the sample
# network through pkg-config and through find_package(Tarvo), and the
# installed tools run without help from the environment.
# Run with -DBUILD=<build folder> -DWORK=<scratch folder> -DSAMPLE=<SAMPLE.NET>
# -DCC=<C compiler> -DCXX=<C++ compiler> -DGENERATOR=<CMake generator>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_and_check.cmake)

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run_and_check(NAME "install" COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# Only the public headers, and nothing they need left behind.
foreach(internal tarvo/api/guard.h tarvo/api/handle_registry.h)
  if(EXISTS ${prefix}/include/${internal})
    message(FATAL_ERROR "the internal header ${internal} is installed")
  endif()
endforeach()
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*.h)
foreach(public tarvo/api/tarvo.h tarvo/engine/routeing_engine.h)
  if(NOT public IN_LIST headers)
    message(FATAL_ERROR "the public header ${public} is not installed: ${headers}")
  endif()
endforeach()
set(all_headers "")
foreach(header ${headers})
  string(APPEND all_headers "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK}/all_headers.cpp "${all_headers}")
run_and_check(NAME "installed headers compile alone"
  COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I${prefix}/include ${WORK}/all_headers.cpp)

# pkg-config, from wherever the tree was installed.
file(GLOB_RECURSE pc_files ${prefix}/*/tarvo.pc)
list(LENGTH pc_files pc_count)
if(NOT pc_count EQUAL 1)
  message(FATAL_ERROR "expected one tarvo.pc under ${prefix}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
execute_process(COMMAND pkg-config --cflags --libs tarvo OUTPUT_VARIABLE flags RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT flags MATCHES "${prefix}")
  message(FATAL_ERROR "pkg-config gives '${flags}' for a tree in ${prefix}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run_and_check(NAME "C host through pkg-config"
  COMMAND ${CC} -Wall -Wextra -Werror ${CMAKE_CURRENT_LIST_DIR}/consumer/route_sample.c ${flags}
          -o ${WORK}/route_pkg_config)
get_filename_component(libdir ${pc_dir} DIRECTORY)
set(ENV{LD_LIBRARY_PATH} ${libdir})
run_and_check(NAME "pkg-config host routes" COMMAND ${WORK}/route_pkg_config ${SAMPLE} Aldmoor Fellgate
              OUT "^distance [1-9][0-9]* tenths\n$")
unset(ENV{LD_LIBRARY_PATH})

# find_package(Tarvo) in a project of its own.
run_and_check(NAME "configure a CMake host"
  COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${CMAKE_CURRENT_LIST_DIR}/consumer -B ${WORK}/consumer
          -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC})
run_and_check(NAME "build the CMake host" COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer)
run_and_check(NAME "CMake host routes" COMMAND ${WORK}/consumer/route_sample ${SAMPLE} Aldmoor Fellgate
              OUT "^distance [1-9][0-9]* tenths\n$")

# The installed tools find the installed library by their run path.
foreach(tool tarvo-build tarvo-index)
  run_and_check(NAME "installed ${tool} --version" COMMAND ${prefix}/bin/${tool} --version
                OUT "^${tool} [0-9]+\\.[0-9]+\\.[0-9]+\n$")
endforeach()
run_and_check(NAME "installed tarvo routes" COMMAND ${prefix}/bin/tarvo route ${SAMPLE} Aldmoor Fellgate
              OUT "From: Aldmoor")
