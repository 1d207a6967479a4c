# The cross build for Windows (see cmake/mingw-w64-x86_64.cmake): tarvo.dll,
# tarvo.exe, the test fixtures' network writer and the test programs that run
# under Wine. The call-list control, the benchmarks, the network builder and
# the tools that use it need libraries that exist only for the build machine.
set(TARVO_BUILD_TELVANE OFF CACHE BOOL "" FORCE)
set(TARVO_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# These test folders check Linux-only parts (the shared object's symbols, the
# platform layer's Linux side, the built tools, /proc).
list(APPEND TARVO_LEAVE_OUT tests/structure tests/platform tests/api tests/tools tests/soundness)

# Every program is linked with the compiler's runtime inside, so that it runs
# with nothing but the system's DLLs beside it.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")

# CLI11, header-only, from Debian's package: the command-line tool's
# arguments.
set(TARVO_CLI11_INCLUDE /usr/include/CLI CACHE PATH "CLI11's header folder for the Windows build")
if(NOT EXISTS ${TARVO_CLI11_INCLUDE}/CLI.hpp)
  message(FATAL_ERROR "CLI11 not found in ${TARVO_CLI11_INCLUDE} (Debian's libcli11-dev)")
endif()

# GoogleTest from Debian's sources, built with the cross compiler.
set(TARVO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -Wno-error)
  if(NOT TARGET GTest::${target})
    add_library(GTest::${target} ALIAS ${target})
  endif()
endforeach()
