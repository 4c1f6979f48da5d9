# Installing on Linux the freedesktop way (program, desktop entry, themed icons, AppStream
# metadata, man page) and packaging that as a .deb with CPack.

include (GNUInstallDirs)

set (QUILLORY_APP_ID com.kelvaro.Quillory)
set (linuxResources ${CMAKE_CURRENT_LIST_DIR})
set (docDir ${CMAKE_INSTALL_DATADIR}/doc/quillory)

set_target_properties (Quillory PROPERTIES OUTPUT_NAME quillory)
install (TARGETS Quillory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install (TARGETS QuilloryCli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install (FILES ${linuxResources}/${QUILLORY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install (FILES ${linuxResources}/${QUILLORY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach (size 48 128)
    install (FILES ${linuxResources}/icon-${size}.png
             DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
             RENAME ${QUILLORY_APP_ID}.png)
endforeach()

install (FILES ${CMAKE_SOURCE_DIR}/resources/icon.png
         DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
         RENAME ${QUILLORY_APP_ID}.png)

# Debian wants the man pages and the changelog compressed, without time stamps.
set (manPages ${CMAKE_CURRENT_BINARY_DIR}/quillory.1.gz ${CMAKE_CURRENT_BINARY_DIR}/quillory-cli.1.gz)
set (changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)

foreach (page quillory.1 quillory-cli.1)
    add_custom_command (OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
                        COMMAND gzip -9n -c ${linuxResources}/${page} > ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz
                        DEPENDS ${linuxResources}/${page})
endforeach()
add_custom_command (OUTPUT ${changelog}
                    COMMAND gzip -9n -c ${linuxResources}/changelog > ${changelog}
                    DEPENDS ${linuxResources}/changelog)
add_custom_target (quillory_linux_docs ALL DEPENDS ${manPages} ${changelog})

install (FILES ${manPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install (FILES ${linuxResources}/copyright ${changelog} DESTINATION ${docDir})

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME quillory)
set (CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set (CPACK_PACKAGE_VENDOR ${QUILLORY_COMPANY_NAME})
set (CPACK_PACKAGE_CONTACT "Kelvaro <support@kelvaro.com>")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a folder of samples into a Decent Sampler preset")
string (CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Quillory makes a preset (.dspreset) for the Decent Sampler plug-in from a\n"
        "folder of WAV or AIFF samples: choose the folder and the MIDI note for the\n"
        "first sample, and the preset is written beside the samples, one note per\n"
        "sample in name order. quillory-cli does the same from the command line,\n"
        "for one folder or every folder of a library.")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kelvaro.com/")
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Depends comes from the libraries the binary links (dpkg-shlibdeps), with the versions of
# the system the package is built on. JUCE opens the X11 libraries at run time with dlopen,
# and the screen-reader bridge libsystemd (for sd-bus), which no tool can see, so those are
# named here. Without a font and fontconfig's configuration (/etc/fonts/fonts.conf) JUCE
# finds no typeface and the panel draws no text at all.
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_DEBIAN_PACKAGE_DEPENDS
     "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, libsystemd0, fonts-dejavu-core, fontconfig-config")
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, zenity")

include (CPack)
