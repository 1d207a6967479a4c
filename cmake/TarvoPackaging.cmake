# `cpack -G DEB` in the build folder: one Debian package with the library,
# its public headers, CMake and pkg-config files, the tools and the guides.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Road route engine with its command-line tools")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "libtarvo opens road networks, finds places by name, calculates routes through several places and writes "
  "driving directions, isochrones and mileage charts. tarvo routes from the command line, tarvo-build builds "
  "networks from OpenStreetMap extracts and tarvo-index rebuilds a network's gazetteer index.")
set(CPACK_PACKAGE_CONTACT "Tarvo developers <tarvo@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Without the debugging information of a RelWithDebInfo build.
set(CPACK_STRIP_FILES ON)
# Written out rather than found by dpkg-shlibdeps, which a machine with only
# the build's packages lacks; these are what the programs and the library
# are linked with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1, zlib1g, libbz2-1.0, libexpat1")
# A shlibs file, and ldconfig run when the package is installed.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
