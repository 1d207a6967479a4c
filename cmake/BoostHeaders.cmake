# Boost.Geometry (the spatial index of link courses) is header-only. The cross
# build for Windows takes the build machine's Boost headers, given alone in a
# folder of their own: /usr/include as a whole would bring the build
# machine's system headers into the cross compiler's way.
add_library(tarvo_boost_headers INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(boost_folder ${CMAKE_BINARY_DIR}/boost-headers)
  file(MAKE_DIRECTORY ${boost_folder})
  file(CREATE_LINK /usr/include/boost ${boost_folder}/boost SYMBOLIC)
  target_include_directories(tarvo_boost_headers SYSTEM INTERFACE ${boost_folder})
else()
  find_package(Boost 1.74 REQUIRED)
  target_link_libraries(tarvo_boost_headers INTERFACE Boost::headers)
endif()
