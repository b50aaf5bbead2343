# Installation and the Debian package.
#
# `cmake --install BUILD --prefix P` puts the stripped program in P/bin, the
# help file and the sample models in P/share/zavrin (where the program finds
# its help relative to its own location, whatever P is) and the manual page
# in P/share/man/man1. `cpack -G DEB` (run in the build directory) packages
# the same files for /usr, with the shared-library dependencies worked out
# by dpkg-shlibdeps.

# The installed program is stripped unless the install asks otherwise
# (`cmake --install` without --strip leaves CMAKE_INSTALL_DO_STRIP unset).
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP 1)\nendif()")
install(TARGETS zavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_BINARY_DIR}/ZAVRIN.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/zavrin)
file(GLOB ZAVRIN_SAMPLE_MODELS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.QV)
install(FILES ${ZAVRIN_SAMPLE_MODELS} DESTINATION ${CMAKE_INSTALL_DATADIR}/zavrin)
install(FILES ${CMAKE_SOURCE_DIR}/doc/zavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME zavrin)
set(CPACK_PACKAGE_VENDOR "Zavrin developers")
set(CPACK_PACKAGE_CONTACT "Zavrin developers <zavrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven equation solver for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "State a model on three sheets (rules, variables, units) and press F9: Zavrin propagates known values through every rule, forwards or backwards, and iterates with Newton's method where guesses are given. It also solves models in batch mode, without a terminal.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
