# What `cmake --install` lays out under the prefix:
#   lib/vialdex/        the program folder: the three programs, the version
#                       files, and the sample Vialdex.mdb with its Structures/,
#                       which a first run copies into the user's data folder
#   bin/vialdex         the launcher, a link to the main program
#   share/applications, share/icons/hicolor, share/metainfo (desktop/)
#   share/doc/vialdex/  the copyright notice and the change log
#   share/man/man1/     the manual page of the launcher
# The installed program folder is never written: the programs keep the
# records in the user's data folder when they cannot write beside themselves.
set(VIALDEX_INSTALL_PROGRAM_DIR lib/vialdex)

# Installing and packaging take what is built, and build nothing: the tests
# and the million-record fixtures of the whole build are no part of it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS VialdexVersion Update Restart RUNTIME DESTINATION ${VIALDEX_INSTALL_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/VialdexVersion.txt
              ${PROJECT_SOURCE_DIR}/data/VialdexVersionHistory.txt
              ${PROJECT_BINARY_DIR}/data/Vialdex.mdb
        DESTINATION ${VIALDEX_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/structures/ DESTINATION ${VIALDEX_INSTALL_PROGRAM_DIR}/Structures
        FILES_MATCHING PATTERN "*.gif")

# The launcher on the PATH: a relative link, so that the layout can be moved
# as a whole. The main program finds its folder from its own file, not from
# the link.
file(CREATE_LINK ../${VIALDEX_INSTALL_PROGRAM_DIR}/VialdexVersion ${CMAKE_CURRENT_BINARY_DIR}/vialdex SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vialdex DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps the change log and the manual page compressed, reproducibly
# (no name, no time).
set(VIALDEX_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
set(VIALDEX_MANUAL_PAGE ${CMAKE_CURRENT_BINARY_DIR}/vialdex.1.gz)
add_custom_command(
  OUTPUT ${VIALDEX_CHANGELOG} ${VIALDEX_MANUAL_PAGE}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${VIALDEX_CHANGELOG}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/vialdex.1 > ${VIALDEX_MANUAL_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/vialdex.1
  COMMENT "Compressing the change log and the manual page")
add_custom_target(package_documents ALL DEPENDS ${VIALDEX_CHANGELOG} ${VIALDEX_MANUAL_PAGE})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${VIALDEX_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vialdex)
install(FILES ${VIALDEX_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
