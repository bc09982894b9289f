# Two installations from one build (README "Installing"): `cmake --install` lays out the portable folder; the
# component "system" (left out of a plain install) is the layout under /usr that CPack puts into the Debian package.
# The program tells the two apart at run time (shell/DataFolder), so both carry the same executable.
set(TOMELOG_APP_ID org.tomelog.Tomelog)
set(_desktop ${PROJECT_SOURCE_DIR}/data/desktop)

configure_file(${_desktop}/${TOMELOG_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/data/${TOMELOG_APP_ID}.metainfo.xml @ONLY)
configure_file(${_desktop}/tomelog.1 ${PROJECT_BINARY_DIR}/data/tomelog.1 @ONLY)

install(TARGETS tomelog DESTINATION .)
# Relocations read-only before the program starts, as Debian builds its own programs.
target_link_options(tomelog PRIVATE -Wl,-z,relro,-z,now)
install(DIRECTORY data/Lists data/Reports DESTINATION Data PATTERN ".keep" EXCLUDE)
install(FILES data/help.html DESTINATION .)
install(DIRECTORY data/help DESTINATION . OPTIONAL)
install(FILES ${_desktop}/${TOMELOG_APP_ID}.svg DESTINATION . RENAME tomelog.svg)
# A menu entry for this very folder: a start from the menu must find this folder's Data, not the home folder's.
install(CODE "
    get_filename_component(_folder \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    if(_folder MATCHES \"[\\\\\\\"`$%]\")
        message(WARNING \"The folder name has characters a menu entry cannot quote; start tomelog from its folder\")
    endif()
    set(TOMELOG_FOLDER \"\${_folder}\")
    configure_file(\"${_desktop}/tomelog-portable.desktop.in\" \"\$ENV{DESTDIR}\${_folder}/tomelog.desktop\" @ONLY)
    message(STATUS \"Menu entry: \$ENV{DESTDIR}\${_folder}/tomelog.desktop (copy it to ~/.local/share/applications)\")
")

include(GNUInstallDirs)
set(_share ${CMAKE_INSTALL_DATADIR}/tomelog)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/tomelog)
# The package needs only the program and these files: CPack must not build every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS tomelog DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT system EXCLUDE_FROM_ALL)
install(DIRECTORY data/Lists data/Reports DESTINATION ${_share} COMPONENT system EXCLUDE_FROM_ALL
        PATTERN ".keep" EXCLUDE PATTERN "README.md" EXCLUDE)
install(FILES data/help.html DESTINATION ${_share} COMPONENT system EXCLUDE_FROM_ALL)
install(DIRECTORY data/help DESTINATION ${_share} OPTIONAL COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${_desktop}/${TOMELOG_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/data/${TOMELOG_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${_desktop}/${TOMELOG_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT system EXCLUDE_FROM_ALL)

# The PNG icons are drawn from the SVG at build time.
add_executable(IconRender tools/IconRender.cpp)
target_link_libraries(IconRender PRIVATE Qt6::Gui Qt6::Svg)
set(_sizes 16 22 24 32 48 64 128 256)
set(_pngs)
foreach(size ${_sizes})
    list(APPEND _pngs ${PROJECT_BINARY_DIR}/icons/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${_pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons
    COMMAND IconRender ${_desktop}/${TOMELOG_APP_ID}.svg ${PROJECT_BINARY_DIR}/icons ${_sizes}
    DEPENDS IconRender ${_desktop}/${TOMELOG_APP_ID}.svg VERBATIM)
# Debian keeps manual pages compressed, without a time stamp in the archive.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/tomelog.1.gz
    COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/data/tomelog.1
    DEPENDS ${PROJECT_BINARY_DIR}/data/tomelog.1 VERBATIM)
add_custom_target(package_files ALL DEPENDS ${_pngs} ${PROJECT_BINARY_DIR}/data/tomelog.1.gz)
foreach(size ${_sizes})
    install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TOMELOG_APP_ID}.png COMPONENT system EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/data/tomelog.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT system EXCLUDE_FROM_ALL)
install(FILES data/desktop/copyright DESTINATION ${_doc} COMPONENT system EXCLUDE_FROM_ALL)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/changelog.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/desktop/changelog > ${PROJECT_BINARY_DIR}/data/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/data/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/data/changelog.gz DESTINATION ${_doc} COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL system)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME tomelog)
set(CPACK_PACKAGE_NAME tomelog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Tomelog maintainers <maintainers@users.noreply.c-seed-4e66a096.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "home library and reading journal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tomelog keeps a home library (authors, books, ratings, comments), a journal
of the books one has read, reading plans and book lists in one SQLite file.
It imports spreadsheets, exports lists to xls, xlsx, ods, html and text and
prints them through report templates. The interface is in Russian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library dependency names them: the X11 platform plugin and Qt's own Russian texts; a
# font with Cyrillic letters is recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
