# How a JUCE application takes the module in: include this file (or add the module's folder
# with add_subdirectory), then call quillory_atspi_add_to (<app target>) on a target that
# links JUCE's module targets (juce::juce_gui_basics, and juce::juce_gui_extra if wanted).
#
# JUCE 7 and 8 compile only empty stand-ins for a native accessibility backend on Linux. The
# module's hook (hook/juce_gui_basics_atspi.cpp) is juce_gui_basics compiled with those
# functions defined, so the application's juce_gui_basics is compiled through it; juce_gui_extra
# is compiled as JUCE compiles it, and its X11 event hook is called after the module's.
#
# A project that compiles JUCE's modules itself, from copies of its own say, passes each
# module's compilation units through quillory_atspi_hook_juce_sources instead.

include_guard (GLOBAL)

# The compilation unit that compiles the juce_gui_basics in modulesPath (the folder that holds
# it, JUCE's own or a copy) through the hook: a source made in the build folder, which names
# that module's source and includes the hook.
function (quillory_atspi_gui_basics_source modulesPath result)
    set (hook ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/hook/juce_gui_basics_atspi.cpp)
    string (MD5 folder "${modulesPath}")
    set (source ${CMAKE_BINARY_DIR}/quillory_atspi/${folder}/juce_gui_basics_atspi.cpp)

    set (content "// Made by quillory_atspi.cmake: JUCE's juce_gui_basics in ${modulesPath}, through the hook.
#define QUILLORY_ATSPI_GUI_BASICS_SOURCE \"${modulesPath}/juce_gui_basics/juce_gui_basics.cpp\"
#include \"${hook}\"
")

    # Written only when it changes, so that a new configure compiles nothing again. (CMake
    # 3.18's file (CONFIGURE) drops the content's line ends.)
    set (written "")
    if (EXISTS ${source})
        file (READ ${source} written)
    endif()
    if (NOT written STREQUAL content)
        file (WRITE ${source} "${content}")
    endif()

    set (${result} ${source} PARENT_SCOPE)
endfunction()

# Replaces juce_gui_basics's compilation unit in the list named by sourcesVar (a module's units,
# compiled from modulesPath) with the hook, on Linux; elsewhere JUCE's own backends serve, and
# the list is left as it is.
function (quillory_atspi_hook_juce_sources modulesPath sourcesVar)
    if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()

    set (sources ${${sourcesVar}})
    set (basics ${sources})
    list (FILTER basics INCLUDE REGEX "/juce_gui_basics/juce_gui_basics\\.cpp$")

    if (NOT basics)
        return()
    endif()

    quillory_atspi_gui_basics_source (${modulesPath} hookSource)
    list (TRANSFORM sources REPLACE "^.*/juce_gui_basics/juce_gui_basics\\.cpp$" ${hookSource})
    set (${sourcesVar} ${sources} PARENT_SCOPE)
endfunction()

# The module as JUCE builds a module (juce_add_module): its quillory_atspi*.cpp compiled in the
# target that links it.
function (quillory_atspi_add_juce_module)
    if (TARGET quillory_atspi)
        return()
    endif()

    juce_add_module (${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    add_library (quillory::atspi ALIAS quillory_atspi)
endfunction()

# JUCE's juce_gui_basics target, compiled through the hook by every target that links it.
function (quillory_atspi_hook_juce_gui_basics)
    get_property (hooked GLOBAL PROPERTY QUILLORY_ATSPI_HOOKED_JUCE_GUI_BASICS)

    if (hooked)
        return()
    endif()

    get_target_property (basics juce::juce_gui_basics ALIASED_TARGET)
    if (NOT basics)
        set (basics juce::juce_gui_basics)
    endif()

    get_target_property (modulesPath ${basics} INTERFACE_JUCE_MODULE_PATH)
    get_target_property (sources ${basics} INTERFACE_SOURCES)
    quillory_atspi_hook_juce_sources (${modulesPath} sources)
    set_target_properties (${basics} PROPERTIES INTERFACE_SOURCES "${sources}")
    set_property (GLOBAL PROPERTY QUILLORY_ATSPI_HOOKED_JUCE_GUI_BASICS TRUE)
endfunction()

# Takes the module into target, a JUCE application (juce_add_gui_app) or anything else that
# links JUCE's module targets: it is compiled there, with juce_gui_basics through the hook.
function (quillory_atspi_add_to target)
    quillory_atspi_add_juce_module()
    quillory_atspi_hook_juce_gui_basics()
    target_link_libraries (${target} PRIVATE quillory::atspi)
endfunction()
