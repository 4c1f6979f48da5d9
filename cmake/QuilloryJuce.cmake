# JUCE for this project: its modules compiled once, with a fix of our own to juce_core.

# JUCE 7.0.5's directory iterator on Linux decodes every name as UTF-8 without a bound, so a
# name that is not valid UTF-8 reads past its end (JUCE's own folder dialog lists folders
# with it). juce_core is compiled from a copy of the module with cmake/patches applied, made
# once per build folder; the headers everyone else includes are the same in both copies.
function (quillory_patched_juce_core modulePath result)
    set (patches ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/juce_core-directory-names-not-utf8.patch)
    set (copy ${CMAKE_BINARY_DIR}/juce-patched)
    set (stamp ${copy}/juce_core.patched)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    set (upToDate TRUE)
    foreach (patch IN LISTS patches)
        if (NOT EXISTS ${stamp} OR ${patch} IS_NEWER_THAN ${stamp})
            set (upToDate FALSE)
        endif()
    endforeach()

    if (NOT upToDate)
        find_program (QUILLORY_PATCH patch REQUIRED)
        file (REMOVE_RECURSE ${copy})
        file (COPY ${modulePath}/juce_core DESTINATION ${copy})

        foreach (patch IN LISTS patches)
            execute_process (COMMAND ${QUILLORY_PATCH} --quiet --forward -p1 -d ${copy} -i ${patch}
                             RESULT_VARIABLE failed)
            if (failed)
                message (FATAL_ERROR "Cannot apply ${patch} to JUCE's juce_core in ${modulePath}")
            endif()
        endforeach()

        file (TOUCH ${stamp})
    endif()

    set (${result} ${copy}/juce_core/juce_core.cpp PARENT_SCOPE)
endfunction()

# JUCE's module targets carry each module's .cpp as a usage requirement, so every target that
# links one compiles the module again. Here each module is compiled once, into one of two static
# libraries that pass on only the modules' include folders, definitions and link libraries; the
# rest of the project links those libraries, never a juce:: module target.
function (quillory_juce_module_options module result)
    set (options)

    # g++ 12 misreads JUCE 7.0.5's ListenerList, which keeps the address of its own iterator
    # only for the length of a call, as a dangling pointer.
    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
        list (APPEND options -Wno-dangling-pointer)
    endif()

    # JUCE's graphics module announces with #warning that MinGW builds draw text without
    # DirectWrite; that is known and accepted here.
    if (module STREQUAL "juce_graphics" AND WIN32 AND NOT MSVC)
        list (APPEND options -Wno-cpp -Wno-pedantic)
    endif()

    set (${result} ${options} PARENT_SCOPE)
endfunction()

function (quillory_add_juce_library target)
    add_library (${target} STATIC)
    target_link_libraries (${target} PUBLIC quillory_config)

    foreach (module IN LISTS ARGN)
        get_target_property (modulePath juce::${module} INTERFACE_JUCE_MODULE_PATH)
        set (moduleSource ${modulePath}/${module}/${module}.cpp)

        if (module STREQUAL "juce_core")
            quillory_patched_juce_core (${modulePath} moduleSource)
        endif()

        # JUCE has no accessibility backend on Linux: there gui_basics is compiled through
        # the screen-reader module's hook.
        if (module STREQUAL "juce_gui_basics")
            quillory_atspi_gui_basics_source (${modulePath} moduleSource)
        endif()

        target_sources (${target} PRIVATE ${moduleSource})

        quillory_juce_module_options (${module} options)
        if (options)
            set_source_files_properties (${moduleSource} PROPERTIES COMPILE_OPTIONS "${options}")
        endif()

        foreach (requirement INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
            get_target_property (values juce::${module} INTERFACE_${requirement})

            if (values)
                # A module this one depends on comes from the library that compiles it.
                list (FILTER values EXCLUDE REGEX "^(juce::)?juce_(core|events|data_structures|graphics|gui_basics)$")
                set_property (TARGET ${target} APPEND PROPERTY ${requirement} ${values})
                set_property (TARGET ${target} APPEND PROPERTY INTERFACE_${requirement} ${values})
            endif()
        endforeach()
    endforeach()
endfunction()
