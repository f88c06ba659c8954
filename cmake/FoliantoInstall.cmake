# What `cmake --install` puts under the prefix, and the Debian package CPack
# makes of it. Everything the programs read at run time is compiled into them
# (catalogue, character tables); the files installed here serve the desktop
# (menu entry, icons, file types, software centres), the manual pages, and
# administrators who want to see the catalogue of editions.
include(GNUInstallDirs)

# Installing (and packaging) takes the programs as built: it does not first
# build every test and benchmark. Build, then install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(folianto_programs folianto-cli folianto-build)
if(FOLIANTO_WITH_UI)
  list(PREPEND folianto_programs folianto)
endif()
install(TARGETS ${folianto_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/data/catalogue.json DESTINATION ${CMAKE_INSTALL_DATADIR}/folianto)

set(folianto_app_id de.quillon.folianto)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/folianto-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${folianto_app_id}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/folianto.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${folianto_app_id}.svg)

if(FOLIANTO_WITH_UI)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${folianto_app_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${folianto_app_id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${folianto_app_id}.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/man/folianto.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The program carries its manual inside; this copy is for reading in a browser.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/folianto/manual)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/folianto-cli.1 ${CMAKE_SOURCE_DIR}/docs/man/folianto-build.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack --config build/CPackConfig.cmake` in the build
# folder gives folianto_<version>_<arch>.deb. The libraries come from the
# programs themselves (dpkg-shlibdeps); the fonts are named because the pages
# are set in metric-compatible fonts that no library asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folianto)
set(CPACK_PACKAGE_VENDOR Quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the electronic editions of the Folianto series")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Folianto Reader shows the volumes of the Folianto series (literature collections,\ndictionaries, encyclopaedias, picture collections) as laid-out book pages, with\ncontents, registers, tables, pictures, marker pens and a full-text search across\nthe library. The package holds the desktop program and the command-line tools\nfolianto-cli and folianto-build.")
set(CPACK_PACKAGE_CONTACT "Quillon <software@folianto.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.folianto.de/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package holds the programs and their files only: no headers, no tests.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
