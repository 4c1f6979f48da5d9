# The Windows downloads, made in the build's dist/ folder: an NSIS installer and a portable
# zip holding a folder with Quillory.exe, quillory-cli.exe, LICENSE.txt and README.txt. Both carry the
# project's version in their names.

set (windowsResources ${CMAKE_CURRENT_LIST_DIR})
set (QUILLORY_PACKAGE_NAME Quillory-${PROJECT_VERSION})
set (QUILLORY_INSTALLER ${CMAKE_BINARY_DIR}/dist/${QUILLORY_PACKAGE_NAME}-win64-setup.exe)
set (QUILLORY_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/dist/${QUILLORY_PACKAGE_NAME}-win64.zip)

# Windows users read text files with CRLF line ends.
set (packageFiles ${CMAKE_BINARY_DIR}/package-files)
configure_file (${CMAKE_SOURCE_DIR}/LICENSE ${packageFiles}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file (${windowsResources}/README.txt.in ${packageFiles}/README.txt @ONLY NEWLINE_STYLE CRLF)

# The downloads carry the program without its symbol table; its resources stay as they are.
set (QUILLORY_STRIPPED_EXE ${packageFiles}/Quillory.exe)
add_custom_command (OUTPUT ${QUILLORY_STRIPPED_EXE}
                    COMMAND ${CMAKE_STRIP} --strip-all -o ${QUILLORY_STRIPPED_EXE} $<TARGET_FILE:Quillory>
                    DEPENDS Quillory
                    COMMENT "Stripping Quillory.exe for the downloads"
                    VERBATIM)

set (QUILLORY_STRIPPED_CLI_EXE ${packageFiles}/quillory-cli.exe)
add_custom_command (OUTPUT ${QUILLORY_STRIPPED_CLI_EXE}
                    COMMAND ${CMAKE_STRIP} --strip-all -o ${QUILLORY_STRIPPED_CLI_EXE} $<TARGET_FILE:QuilloryCli>
                    DEPENDS QuilloryCli
                    COMMENT "Stripping quillory-cli.exe for the downloads"
                    VERBATIM)

set (zipStage ${CMAKE_BINARY_DIR}/zip-stage)
file (MAKE_DIRECTORY ${zipStage})
add_custom_command (OUTPUT ${QUILLORY_PORTABLE_ZIP}
                    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zipStage}/${QUILLORY_PACKAGE_NAME}
                    COMMAND ${CMAKE_COMMAND} -E make_directory ${zipStage}/${QUILLORY_PACKAGE_NAME} ${CMAKE_BINARY_DIR}/dist
                    COMMAND ${CMAKE_COMMAND} -E copy ${QUILLORY_STRIPPED_EXE} ${QUILLORY_STRIPPED_CLI_EXE} ${packageFiles}/LICENSE.txt
                            ${packageFiles}/README.txt ${zipStage}/${QUILLORY_PACKAGE_NAME}
                    COMMAND ${CMAKE_COMMAND} -E rm -f ${QUILLORY_PORTABLE_ZIP}
                    COMMAND ${CMAKE_COMMAND} -E tar cf ${QUILLORY_PORTABLE_ZIP} --format=zip ${QUILLORY_PACKAGE_NAME}
                    WORKING_DIRECTORY ${zipStage}
                    DEPENDS ${QUILLORY_STRIPPED_EXE} ${QUILLORY_STRIPPED_CLI_EXE} ${packageFiles}/LICENSE.txt ${packageFiles}/README.txt
                    COMMENT "Packing ${QUILLORY_PORTABLE_ZIP}"
                    VERBATIM)

find_program (MAKENSIS makensis)

if (MAKENSIS)
    get_target_property (generatedSources Quillory JUCE_GENERATED_SOURCES_DIRECTORY)
    set (QUILLORY_EXE_PATH ${QUILLORY_STRIPPED_EXE})
    set (QUILLORY_CLI_EXE_PATH ${QUILLORY_STRIPPED_CLI_EXE})
    set (QUILLORY_ICON_PATH ${generatedSources}/icon.ico)
    set (QUILLORY_LICENCE_PATH ${packageFiles}/LICENSE.txt)

    configure_file (${windowsResources}/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi.configured @ONLY)
    file (GENERATE OUTPUT ${CMAKE_BINARY_DIR}/installer.nsi INPUT ${CMAKE_BINARY_DIR}/installer.nsi.configured)

    add_custom_command (OUTPUT ${QUILLORY_INSTALLER}
                        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
                        COMMAND ${MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
                        DEPENDS ${QUILLORY_STRIPPED_EXE} ${QUILLORY_STRIPPED_CLI_EXE} ${CMAKE_BINARY_DIR}/installer.nsi ${packageFiles}/LICENSE.txt
                        COMMENT "Making ${QUILLORY_INSTALLER}"
                        VERBATIM)
    add_custom_target (quillory_windows_packages ALL DEPENDS ${QUILLORY_INSTALLER} ${QUILLORY_PORTABLE_ZIP})
else()
    message (WARNING "makensis (Debian package nsis) not found: no Windows installer is made")
    add_custom_target (quillory_windows_packages ALL DEPENDS ${QUILLORY_PORTABLE_ZIP})
endif()
