# Installation and the Debian package.
#
# `cmake --install BUILD --prefix P` puts the stripped program in P/bin, the
# help file and the sample models in P/share/zavrin (where the program finds
# its help relative to its own location, whatever P is) and the manual page
# in P/share/man/man1 (compressed), the library libzavrin.so.1 in P/lib with
# its header in P/include and its pkg-config file, the Python module in
# P/lib/python3/dist-packages when P is /usr (Debian's place for modules of
# every Python 3) and P/lib/python3.N/dist-packages elsewhere (where Debian's
# python3 looks under /usr/local), and the copyright file in
# P/share/doc/zavrin. `cpack -G DEB` (run in the build directory) packages
# the same files for /usr, with the shared-library dependencies worked out
# by dpkg-shlibdeps and the library's shlibs file made by CPack.

# The installed program is stripped unless the install asks otherwise
# (`cmake --install` without --strip leaves CMAKE_INSTALL_DO_STRIP unset).
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP 1)\nendif()")
install(TARGETS zavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_BINARY_DIR}/ZAVRIN.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/zavrin)
file(GLOB ZAVRIN_SAMPLE_MODELS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.QV)
install(FILES ${ZAVRIN_SAMPLE_MODELS} DESTINATION ${CMAKE_INSTALL_DATADIR}/zavrin)
# The manual page goes in compressed, as Debian wants it (gzip -n: no name
# or time stamp, so that builds are reproducible).
find_program(ZAVRIN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zavrin.1.gz
  COMMAND ${ZAVRIN_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/zavrin.1 > ${CMAKE_BINARY_DIR}/zavrin.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/zavrin.1 VERBATIM)
add_custom_target(zavrin_manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/zavrin.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/zavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zavrin)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${ZAVRIN_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog VERBATIM)
add_custom_target(zavrin_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zavrin)

# The library, its header and pkg-config file (relocatable: its prefix is
# found from where the file lies).
install(TARGETS zavrin_library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
file(RELATIVE_PATH ZAVRIN_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZAVRIN_PC_UP "${ZAVRIN_PC_UP}")
set(ZAVRIN_PC_PREFIX "\${pcfiledir}/${ZAVRIN_PC_UP}")
configure_file(${CMAKE_SOURCE_DIR}/src/library/zavrin.pc.in ${CMAKE_BINARY_DIR}/zavrin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zavrin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Python module, placed when the prefix is known (cmake --install
# --prefix and CPack choose it then), with the way from it to the library.
execute_process(COMMAND python3 -c "import sys; print(f'{sys.version_info[0]}.{sys.version_info[1]}')"
  OUTPUT_VARIABLE ZAVRIN_PYTHON_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT ZAVRIN_PYTHON_VERSION)
  set(ZAVRIN_PYTHON_VERSION 3)
endif()
set(ZAVRIN_PYTHON_SOURCES __init__.py _library.py _model.py)
list(TRANSFORM ZAVRIN_PYTHON_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/python/zavrin/)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zavrin_python lib/python3/dist-packages/zavrin)
  else()
    set(zavrin_python lib/python${ZAVRIN_PYTHON_VERSION}/dist-packages/zavrin)
  endif()
  file(RELATIVE_PATH zavrin_up /prefix/\${zavrin_python} /prefix/${CMAKE_INSTALL_LIBDIR})
  string(REGEX REPLACE \"/$\" \"\" zavrin_up \"\${zavrin_up}\")
  file(WRITE ${CMAKE_BINARY_DIR}/python/_paths.py
    \"# Written by the install: where the library lies, from this folder.\\nLIBRARY_DIR = '\${zavrin_up}'\\n\")
  file(INSTALL ${ZAVRIN_PYTHON_SOURCES} ${CMAKE_BINARY_DIR}/python/_paths.py
    DESTINATION \${CMAKE_INSTALL_PREFIX}/\${zavrin_python})
")

set(CPACK_PACKAGE_NAME zavrin)
set(CPACK_PACKAGE_VENDOR "Zavrin developers")
set(CPACK_PACKAGE_CONTACT "Zavrin developers <zavrin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven equation solver for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "State a model on three sheets (rules, variables, units) and press F9:\nZavrin propagates known values through every rule, forwards or\nbackwards, and iterates with Newton's method where guesses are given.\nIt also solves models in batch mode, without a terminal, and comes with\nits engine as a C library (libzavrin) and a Python module (zavrin).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The Python module needs python3; the library's cache is renewed through
# the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
file(WRITE ${CMAKE_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
