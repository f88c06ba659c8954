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
# A stripped install (`cmake --install --strip`, and the package) also drops
# the compiler's notes, as Debian's own packages do.
foreach(program IN LISTS folianto_programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/catalogue.json DESTINATION ${CMAKE_INSTALL_DATADIR}/folianto)

set(folianto_app_id de.quillon.folianto)
# The package's documentation folder. folianto-build names the description of
# volume sources in it by the path from its own folder, so that it is right for
# any prefix.
set(folianto_docdir ${CMAKE_INSTALL_DATADIR}/doc/folianto)
file(RELATIVE_PATH docdir_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${folianto_docdir})
target_compile_definitions(folianto-build PRIVATE FOLIANTO_DOCDIR_FROM_BINDIR="${docdir_from_bindir}")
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
  # The program carries its manual inside; this copy is for reading in a browser,
  # and doc-base lists it with the system's documentation.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${folianto_docdir}/manual)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/folianto.folianto-manual DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base)
endif()

# Manual pages and the change log are installed compressed, as man and the
# Debian tools expect; gzip -n keeps the package the same from build to build.
# They are compressed when CMake runs (it runs again when one of them changes),
# so that installing needs nothing built.
function(folianto_install_gzipped source destination)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${relative}.gz)
  get_filename_component(compressed_dir ${compressed} DIRECTORY)
  file(MAKE_DIRECTORY ${compressed_dir})
  execute_process(COMMAND gzip -9 -n -c INPUT_FILE ${source} OUTPUT_FILE ${compressed}
    COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# The manual pages are German (share/man/de) with English ones for every other
# language (share/man): `man folianto-cli` without a German locale.
set(folianto_man_pages folianto-cli folianto-build)
if(FOLIANTO_WITH_UI)
  list(PREPEND folianto_man_pages folianto)
endif()
foreach(page IN LISTS folianto_man_pages)
  folianto_install_gzipped(${CMAKE_SOURCE_DIR}/docs/man/de/${page}.1 ${CMAKE_INSTALL_MANDIR}/de/man1)
  folianto_install_gzipped(${CMAKE_SOURCE_DIR}/docs/man/en/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The change log's latest entry is this version: a package must not say otherwise.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^folianto \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()
folianto_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/changelog ${folianto_docdir})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_SOURCE_DIR}/docs/volume-source.md
  DESTINATION ${folianto_docdir})

# The Debian package: `cpack --config build/CPackConfig.cmake` in the build
# folder gives folianto_<version>_<arch>.deb. The libraries come from the
# programs themselves (dpkg-shlibdeps); the fonts are named because the pages
# are set in metric-compatible fonts that no library asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folianto)
set(CPACK_PACKAGE_VENDOR Quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the electronic editions of the Folianto series")
# Lines of the long description stay within 80 columns (Debian policy).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Folianto Reader shows the volumes of the Folianto series (literature\ncollections, dictionaries, encyclopaedias, picture collections) as laid-out\nbook pages, with contents, registers, tables, pictures, marker pens and a\nfull-text search across the library. The package holds the desktop program\nand the command-line tools folianto-cli and folianto-build.")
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
