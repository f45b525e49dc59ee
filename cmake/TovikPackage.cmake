# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it
# (./scripts/package.sh). The program finds its data relative to itself: bin/tovik reads
# share/tovik/. Its sounds are inside the program (its Qt resources).
include(GNUInstallDirs)

install(TARGETS tovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Geist Mono is not in Debian: the setup fetches it, the package carries it.
set(TOVIK_FONT_SOURCE_DIR "${PROJECT_BINARY_DIR}/fonts" CACHE PATH "The Geist Mono files the package carries")
install(DIRECTORY ${TOVIK_FONT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tovik/fonts
        FILES_MATCHING PATTERN "GeistMono*.ttf" PATTERN "GeistMono*.otf")
# Its licence asks that every copy carry the notice and licence text: they go beside the faces.
install(FILES ${PROJECT_SOURCE_DIR}/data/fonts/OFL.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/tovik/fonts)

# The menu entry runs the program found on the PATH and takes "tovik:" links.
set(EXEC tovik)
configure_file(${PROJECT_SOURCE_DIR}/data/tovik.desktop.in ${PROJECT_BINARY_DIR}/packaging/tovik.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/tovik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

string(TIMESTAMP TOVIK_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/com.kelm.tovik.metainfo.xml
               ${PROJECT_BINARY_DIR}/packaging/com.kelm.tovik.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/com.kelm.tovik.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the hicolor theme's sizes, drawn from the one SVG, and the SVG itself.
set(tovik_icon_sizes 16 22 24 32 48 64 128 256 512)
set(tovik_icon_dir ${PROJECT_BINARY_DIR}/packaging/icons)
set(tovik_icon_files "")
foreach(size ${tovik_icon_sizes})
  list(APPEND tovik_icon_files ${tovik_icon_dir}/${size}x${size}/apps/tovik.png)
endforeach()
add_custom_command(OUTPUT ${tovik_icon_files}
  COMMAND tovik-icons ${PROJECT_SOURCE_DIR}/data/tovik.svg ${tovik_icon_dir} ${tovik_icon_sizes}
  DEPENDS tovik-icons ${PROJECT_SOURCE_DIR}/data/tovik.svg
  COMMENT "Drawing the icon at the hicolor sizes")
add_custom_target(tovik_icons ALL DEPENDS ${tovik_icon_files})
install(DIRECTORY ${tovik_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/data/tovik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The copyright file, in Debian's machine-readable form: the program's own notice and Geist
# Mono's, with the font licence's text (Debian keeps no common copy of it) indented as the
# form asks, an empty line written as a dot.
file(READ ${PROJECT_SOURCE_DIR}/data/fonts/OFL.txt TOVIK_OFL_TEXT)
string(REGEX REPLACE "[ \t\r\n]+$" "" TOVIK_OFL_TEXT "${TOVIK_OFL_TEXT}")
string(REGEX REPLACE "[ \t]+\n" "\n" TOVIK_OFL_TEXT "${TOVIK_OFL_TEXT}")
foreach(pass 1 2)
  string(REPLACE "\n\n" "\n.\n" TOVIK_OFL_TEXT "${TOVIK_OFL_TEXT}")
endforeach()
string(REPLACE "\n" "\n " TOVIK_OFL_TEXT " ${TOVIK_OFL_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik)

# The package's changelog: one entry for this version and build, compressed as Debian
# keeps it (no name or time stamp in the gzip header, so the same build makes the same file).
set(TOVIK_DEBIAN_REVISION ${TOVIK_BUILD_NUMBER})
set(TOVIK_DEBIAN_VERSION ${PROJECT_VERSION}-${TOVIK_DEBIAN_REVISION})
string(TIMESTAMP TOVIK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
find_program(TOVIK_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND ${TOVIK_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
  COMMENT "Compressing the package's changelog")
add_custom_target(tovik_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOVIK_DEBIAN_REVISION})
set(CPACK_PACKAGE_CONTACT "Tovik <hello@tovik.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voice dictation for the Linux desktop")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Hold the trigger key in any application, speak and let go: Tovik turns
the speech into text (on the machine with pocketsphinx, or with a cloud
engine), cleans it and pastes it into the focused field.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovik.app")
# The libraries it links, from dpkg-shlibdeps; then what it opens at run time: the speech
# model and dictionary, the fonts Debian has, the accessibility bus, the media backend's
# plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "pocketsphinx-en-us, hunspell-en-us, fonts-inter, fonts-ebgaramond, at-spi2-core, gstreamer1.0-plugins-base")
# Opening links and files (xdg-open, gio) and Qt's own Wayland platform (else XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libglib2.0-bin, qt6-wayland")
# Only the pill's video renders (--render-pill) use it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg")
include(CPack)
