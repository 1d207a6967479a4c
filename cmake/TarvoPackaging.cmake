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
# The libraries the programs and libtarvo.so are linked with, as
# dpkg-shlibdeps (dpkg-dev) finds them in the binaries; the package's own
# library is found in the staging tree. Beside them, what is read at run
# time: the map page of tarvo serve loads Leaflet from Debian's package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/tarvo/api")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-leaflet")
# A shlibs file, and ldconfig run when the package is installed.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
