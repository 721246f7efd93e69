# `cpack -G DEB` in the build folder makes vialdex_VERSION_ARCH.deb from the
# install rules (VialdexInstall.cmake), installed under /usr. Its dependencies
# are the Debian packages that dpkg-shlibdeps finds for the programs'
# libraries. scripts/package.sh builds it as shipped (VIALDEX_INSTALLED_BUILD).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vialdex)
set(CPACK_PACKAGE_VENDOR "The Vialdex project")
set(CPACK_PACKAGE_CONTACT "Vialdex maintainers <vialdex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "database of laboratory chemicals")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vialdex keeps the chemicals of a laboratory, one record a chemical: names,\n"
    "CAS and EC numbers, formula, weights, physical data, a SMILES code, a\n"
    "structure picture and two web links. It finds, sorts, edits, exports,\n"
    "prints and backs up its records, which it keeps in one SQLite file in the\n"
    "user's data folder, first filled with a sample of common chemicals.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
