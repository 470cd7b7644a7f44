# SPDX-License-Identifier: MIT
# What a Linux distribution needs beside the program: the licence, the AppStream data, the man
# page, an uninstall target for `cmake --install` users, and the Debian package.

# The time stamped on the files of the .deb and on the compressed changelog and man page: the
# date of the latest release in debian/changelog, so that a git checkout, an exported tarball
# and a build without git agree. A packager's SOURCE_DATE_EPOCH wins.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SHOAL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(SHOAL_SOURCE_DATE_EPOCH "")
  file(STRINGS "${CMAKE_SOURCE_DIR}/debian/changelog" trailers REGEX "^ -- .*>  ")
  if(trailers)
    list(GET trailers 0 trailer)
    string(REGEX REPLACE "^ -- .*>  " "" release_date "${trailer}")
    execute_process(COMMAND date -u -d "${release_date}" +%s
                    OUTPUT_VARIABLE SHOAL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT SHOAL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(WARNING "No release date in debian/changelog: the package's files are dated 1970")
    set(SHOAL_SOURCE_DATE_EPOCH 0)
  endif()
endif()

# Debian looks for the licence in share/doc/<package>/copyright.
set(SHOAL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/shoal")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/packaging/copyright"
        DESTINATION "${SHOAL_DOCDIR}" COMPONENT Docs)
# The AppStream file with its translations merged in (po/).
install(FILES "${SHOAL_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT Game)

# The quick .deb is a native Debian package (no Debian revision), whose changelog.gz is
# debian/changelog; the release notes go beside it.
foreach(doc IN ITEMS changelog NEWS)
  if(doc STREQUAL "changelog")
    set(from "${CMAKE_SOURCE_DIR}/debian/changelog")
  else()
    set(from "${CMAKE_SOURCE_DIR}/NEWS")
  endif()
  set(to "${CMAKE_BINARY_DIR}/doc/${doc}")
  add_custom_command(
    OUTPUT "${to}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${to}"
    COMMAND gzip -9nf "${to}"
    DEPENDS "${from}"
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND SHOAL_DOCS "${to}.gz")
endforeach()
add_custom_target(shoal_docs ALL DEPENDS ${SHOAL_DOCS})
install(FILES ${SHOAL_DOCS} DESTINATION "${SHOAL_DOCDIR}" COMPONENT Docs)
# The Debian packages' own override, for the same reason (no bug to close).
install(FILES "${CMAKE_SOURCE_DIR}/debian/shoal.lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME shoal COMPONENT Docs)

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
install(FILES "${man}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT Game)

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
# Wrapped by hand: the Debian control file shows each line as it is.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Swap two neighbouring fish to make a line of three or more of a kind; the\n"
    "line is cleared, the fish above fall and may line up again in a chain.\n"
    "99 timed levels, an endless mode, special pieces, skulls and nets.")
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
# Folders made while staging the package would take the builder's umask (0002 gives
# group-writable folders): the package must not depend on who built it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# So would the modes of the archive's own members.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/ShoalDebModes.cmake")
# cpack reads this file when it runs: the archive's file times come from the same date.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/shoal_cpack_options.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}"
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} \"${SHOAL_SOURCE_DATE_EPOCH}\")\n"
     "endif()\n")
include(CPack)
