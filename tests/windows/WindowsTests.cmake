# The Windows build's tests: the preset core's unit tests, run under Wine when cross-built,
# the executable's resources read back, and the program itself on a virtual display.

if (CMAKE_CROSSCOMPILING)
    # Debian's googletest package ships its sources for building with any compiler.
    add_subdirectory (/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set (gtestLibraries gtest gtest_main)
    set (hostRoot "Z:")
else()
    find_package (GTest REQUIRED)
    set (gtestLibraries GTest::gtest GTest::gtest_main)
    set (hostRoot "")
endif()

include (preset/PresetTestSources.cmake)
add_executable (quillory_preset_tests ${presetTestSources} preset/WindowsPathTests.cpp)
target_include_directories (quillory_preset_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries (quillory_preset_tests PRIVATE quillory_preset ${gtestLibraries})
target_compile_definitions (quillory_preset_tests PRIVATE QUILLORY_GOLDEN_DIR="${hostRoot}${CMAKE_CURRENT_SOURCE_DIR}/golden")

set (wineEnvironment
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    WINEDLLOVERRIDES=mscoree,mshtml=
    WINEDEBUG=-all)

add_test (NAME windows.preset_unit_tests COMMAND quillory_preset_tests)
set_tests_properties (windows.preset_unit_tests PROPERTIES ENVIRONMENT "${wineEnvironment}" TIMEOUT 600)

add_test (NAME windows.executable_resources
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-resources.sh $<TARGET_FILE:Quillory> ${CMAKE_SOURCE_DIR}/resources/windows/Quillory.manifest)
set_tests_properties (windows.executable_resources PROPERTIES TIMEOUT 120)

add_test (NAME windows.program_under_wine
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-wine-window.sh $<TARGET_FILE:Quillory>)
set_tests_properties (windows.program_under_wine PROPERTIES ENVIRONMENT "${wineEnvironment}" TIMEOUT 600 RUN_SERIAL ON)

# quillory-cli.exe on names that are not ASCII, and its exit statuses, as the caller sees them.
add_test (NAME windows.cli_under_wine
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-cli-wine.sh $<TARGET_FILE:QuilloryCli> ${CMAKE_CURRENT_SOURCE_DIR}/golden/non-ascii-names.dspreset)
set_tests_properties (windows.cli_under_wine PROPERTIES ENVIRONMENT "${wineEnvironment}" TIMEOUT 600 RUN_SERIAL ON)

# The downloads made from this build (resources/windows/Package.cmake).
if (MAKENSIS)
    add_test (NAME windows.installer_under_wine
              COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-installer.sh ${QUILLORY_INSTALLER} ${QUILLORY_STRIPPED_EXE} ${PROJECT_VERSION} $<TARGET_FILE:Quillory> ${QUILLORY_STRIPPED_CLI_EXE})
    set_tests_properties (windows.installer_under_wine PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
endif()

add_test (NAME windows.portable_zip_under_wine
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-portable-zip.sh ${QUILLORY_PORTABLE_ZIP} ${QUILLORY_STRIPPED_EXE} ${PROJECT_VERSION} ${QUILLORY_STRIPPED_CLI_EXE})
set_tests_properties (windows.portable_zip_under_wine PROPERTIES ENVIRONMENT "${wineEnvironment}" TIMEOUT 600 RUN_SERIAL ON)
