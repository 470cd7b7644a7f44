# SPDX-License-Identifier: MIT
# What a Linux distribution needs beside the program: the licence, the AppStream data, the man
# page, an uninstall target for `cmake --install` users, and the Debian package.

# The time stamped on the files of the .deb. Taken from the last commit, so two builds of one
# commit agree; a packager's SOURCE_DATE_EPOCH wins.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SHOAL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                  OUTPUT_VARIABLE SHOAL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE git_rc)
  if(NOT git_rc EQUAL 0 OR SHOAL_SOURCE_DATE_EPOCH STREQUAL "")
    set(SHOAL_SOURCE_DATE_EPOCH 0)
  endif()
endif()

# Debian looks for the licence in share/doc/<package>/copyright.
set(SHOAL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/shoal")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/packaging/copyright"
        DESTINATION "${SHOAL_DOCDIR}")
# The AppStream file with its translations merged in (po/).
install(FILES "${SHOAL_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The man page is written by hand; the tests (packaging/check-manpage.sh) hold it to the options
# that `shoal --help` prints. Installed compressed without a name or time in the gzip header.
set(man "${CMAKE_BINARY_DIR}/man/shoal.6")
add_custom_command(
  OUTPUT "${man}.gz"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/packaging/shoal.6" "${man}"
  COMMAND gzip -9nf "${man}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/shoal.6"
  COMMENT "Compressing the man page shoal.6"
  VERBATIM)
add_custom_target(shoal_man ALL DEPENDS "${man}.gz")
install(FILES "${man}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# `cmake --build <dir> --target uninstall` removes what `cmake --install` wrote, as listed in
# install_manifest.txt, and the folders of the game's own that are left empty.
configure_file("${CMAKE_SOURCE_DIR}/cmake/ShoalUninstall.cmake.in"
               "${CMAKE_BINARY_DIR}/shoal_uninstall.cmake" @ONLY)
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" -P "${CMAKE_BINARY_DIR}/shoal_uninstall.cmake"
                  COMMENT "Removing the installed files of Shoal")

# --- cpack -G DEB -----------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "shoal")
set(CPACK_PACKAGE_VENDOR "The Shoal developers")
set(CPACK_PACKAGE_CONTACT "The Shoal developers <developers@shoalgame.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "match-3 puzzle game with fish")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Swap two neighbouring fish to make a line of three or more of a kind; the line is cleared, "
    "the fish above fall and may line up again in a chain. 99 timed levels, an endless mode, "
    "special pieces, skulls and nets.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://shoalgame.net/")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the binary links are found by dpkg-shlibdeps and become the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library is opened at run time (dlopen), so shlibdeps cannot see it; without it the
# game plays silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
# cpack reads this file when it runs: the archive's file times come from the same date.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/shoal_cpack_options.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}"
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} \"${SHOAL_SOURCE_DATE_EPOCH}\")\n"
     "endif()\n")
include(CPack)
