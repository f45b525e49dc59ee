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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tovik <hello@tovik.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voice dictation for the Linux desktop")
set(CPACK_PACKAGE_DESCRIPTION "Hold the trigger key in any application, speak and let go: Tovik turns the speech
into text (on the machine with pocketsphinx, or with a cloud engine), cleans it and
pastes it into the focused field.")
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
