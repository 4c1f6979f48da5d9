# JUCE for this project: its modules compiled once, with fixes of our own to juce_core and
# juce_events.

# Where JUCE 7 (Debian 12: 7.0.5) and JUCE 8 (Debian 13: 8.0.6) differ for this build, all
# of it is here and in the screen-reader module's hook (modules/quillory_atspi/hook):
# - JUCE 8 renamed native/juce_linux_CommonFile.cpp to native/juce_CommonFile_linux.cpp,
#   which the juce_core patch below changes, and native/juce_linux_Messaging.cpp to
#   native/juce_Messaging_linux.cpp, which the juce_events patch changes;
# - JUCE 8 splits some modules into more than one compilation unit at the module's root
#   (juce_core_CompilationTime.cpp, juce_graphics_Harfbuzz.cpp, juce_graphics_Sheenbidi.c),
#   so every .cpp and .c there is compiled (.mm files are for Apple's systems);
# - JUCE 7 shows a splash screen unless told not to; JUCE 8 has none, and says so at every
#   compilation when told;
# - JUCE 8 tells X11's window manager that a window is resizable only where JUCE resizes
#   borderless windows itself (never on Linux), so the main window says it itself
#   (app/QuilloryApplication.cpp, getDesktopWindowStyleFlags);
# - JUCE 8's ComboBox gives screen readers its own title where JUCE 7's gives the item shown
#   (the screen-reader module's model/Properties.cpp names an untitled one by its item);
# - the Windows program is built with JUCE 7 on every system, since JUCE 8 refuses MinGW
#   (scripts/build-windows.sh).

if (JUCE_VERSION VERSION_LESS 8)
    target_compile_definitions (quillory_config INTERFACE JUCE_DISPLAY_SPLASH_SCREEN=0)
endif()

# Fixes of our own, for JUCE 7.0.5 and 8.0.6 alike. A module with one is compiled from a copy
# with its patches applied, made once per build folder and again when a patch or the JUCE it
# copies changes (the stamp names JUCE's module folder and version); the headers everyone
# else includes are the same in both copies. Each patch changes one file, named here by its
# JUCE 7 and its JUCE 8 name; a patch whose name ends in -juce7.patch or -juce8.patch is for
# that version alone (where the two versions' code differs too much for one patch).
# - juce_core: the directory iterator on Linux decodes every name as UTF-8 without a bound, so
#   a name that is not valid UTF-8 reads past its end (JUCE's own folder dialog lists folders
#   with it);
# - juce_core: Linux refuses a thread name of more than 15 bytes, and leaves the thread with the
#   name of the one that started it: JUCE 8 names its threads "JUCE v8.x.y: ..." and so named
#   none of them. The name is cut to what Linux keeps;
# - juce_events: the Linux event loop keeps the callbacks of one turn in a single list, which
#   a modal loop run from one of them (a message box, the folder chooser) clears and refills
#   while the outer turn still walks it, so the program can crash once the modal loop is over;
# - juce_graphics: the Linux font list opens and parses every font file of every font folder
#   before the first character is drawn, which takes the better part of a second on a desktop
#   with many fonts; it is taken from fontconfig's cache instead, and a file is opened only to
#   draw with it. JUCE 8 compiles fontconfig in already, JUCE 7 is linked with it here. Where
#   none of the sans-serif faces JUCE looks for is installed, the default is fontconfig's
#   "sans-serif", not the first name with "Sans" in it;
# - juce_events and juce_gui_basics: Xlib reads every event that has come in into a queue of
#   its own whenever it waits for a reply (a timer's or a paint's), where the event loop, which
#   waits on the display's socket, leaves them until another event arrives: a close request
#   sent while the first picture is drawn was never handled. The event loop now calls the X11
#   code before it waits, which wakes it for such events. The X11 code also makes the window
#   manager's protocol atoms where no window manager has made them yet, so that one started
#   later can close the window.
# An idle program sleeps: nothing of JUCE's wakes while nothing happens.
# - juce_events: the Linux event loop's poll wakes every 2 s to look for a keyboard break; it
#   now sleeps until an event comes, since the break's signal itself ends the poll;
# - juce_events: the timer thread wakes at least every 100 ms, timer or none; it now sleeps
#   until the first timer is due, or with none until one is started;
# - juce_core: the approximate millisecond counter is the value the counter had when it was
#   last read, which that thread's waking kept recent; it is now the counter itself;
# - juce_gui_basics: each Linux window runs its vblank timer at the display's rate for its whole
#   life; it now runs while a repaint waits or a VBlankAttachment listens, and the attachment
#   tells the window that it listens;
# - juce_gui_basics: a modal loop (every message box's) looks every 20 ms whether its component
#   is done, and the event loop under it sleeps 1 ms at a time; on Linux it now runs one turn
#   of the event loop at a time, each sleeping until something comes;
# - juce_gui_basics: the top-level windows' focus is checked ever less often after each change,
#   then every 1.7 s for good; now the checks end there, until the next change.
set (quillory_juce_patches
    "juce_core|juce_core-directory-names-not-utf8.patch|native/juce_linux_CommonFile.cpp|native/juce_CommonFile_linux.cpp"
    "juce_core|juce_core-approximate-counter-current.patch|time/juce_Time.cpp|time/juce_Time.cpp"
    "juce_core|juce_core-thread-names-fit-linux.patch|native/juce_posix_SharedCode.h|native/juce_SharedCode_posix.h"
    "juce_events|juce_events-nested-dispatch.patch|native/juce_linux_Messaging.cpp|native/juce_Messaging_linux.cpp"
    "juce_events|juce_events-wake-before-sleep.patch|native/juce_linux_Messaging.cpp|native/juce_Messaging_linux.cpp"
    "juce_events|juce_events-loop-sleeps-until-event.patch|native/juce_linux_Messaging.cpp|native/juce_Messaging_linux.cpp"
    "juce_events|juce_events-timers-sleep-until-due-juce7.patch|timers/juce_Timer.cpp|timers/juce_Timer.cpp"
    "juce_events|juce_events-timers-sleep-until-due-juce8.patch|timers/juce_Timer.cpp|timers/juce_Timer.cpp"
    "juce_graphics|juce_graphics-fonts-from-fontconfig-juce7.patch|native/juce_freetype_Fonts.cpp|"
    "juce_graphics|juce_graphics-fonts-from-fontconfig-juce8.patch||native/juce_Fonts_freetype.cpp"
    "juce_graphics|juce_graphics-default-sans-from-fontconfig.patch|native/juce_linux_Fonts.cpp|native/juce_Fonts_linux.cpp"
    "juce_gui_basics|juce_gui_basics-x11-events-left-in-queue.patch|native/x11/juce_linux_XWindowSystem.cpp|native/juce_XWindowSystem_linux.cpp"
    "juce_gui_basics|juce_gui_basics-vblank-on-demand-juce7.patch|native/juce_linux_Windowing.cpp|native/juce_Windowing_linux.cpp"
    "juce_gui_basics|juce_gui_basics-vblank-on-demand-juce8.patch|native/juce_linux_Windowing.cpp|native/juce_Windowing_linux.cpp"
    "juce_gui_basics|juce_gui_basics-vblank-attachment-juce7.patch|windows/juce_VBlankAttachement.cpp|windows/juce_VBlankAttachment.cpp"
    "juce_gui_basics|juce_gui_basics-vblank-attachment-juce8.patch|windows/juce_VBlankAttachement.cpp|windows/juce_VBlankAttachment.cpp"
    "juce_gui_basics|juce_gui_basics-modal-loop-sleeps-juce7.patch|components/juce_ModalComponentManager.cpp|components/juce_ModalComponentManager.cpp"
    "juce_gui_basics|juce_gui_basics-modal-loop-sleeps-juce8.patch|components/juce_ModalComponentManager.cpp|components/juce_ModalComponentManager.cpp"
    "juce_gui_basics|juce_gui_basics-focus-checks-stop.patch|windows/juce_TopLevelWindow.cpp|detail/juce_TopLevelWindowManager.h")

# The patches of the module for this JUCE version, each as "patch|file".
function (quillory_juce_module_patches module result)
    set (patches)

    foreach (entry IN LISTS quillory_juce_patches)
        string (REPLACE "|" ";" fields "${entry}")
        list (GET fields 0 patchModule)
        list (GET fields 1 patchName)

        if (NOT patchModule STREQUAL module)
            continue()
        endif()

        string (REGEX MATCH "^[0-9]+" major ${JUCE_VERSION})
        if (patchName MATCHES "-juce([0-9]+)\\.patch$" AND NOT CMAKE_MATCH_1 STREQUAL major)
            continue()
        endif()

        if (JUCE_VERSION VERSION_LESS 8)
            list (GET fields 2 file)
        else()
            list (GET fields 3 file)
        endif()

        list (APPEND patches "${patchName}|${file}")
    endforeach()

    set (${result} ${patches} PARENT_SCOPE)
endfunction()

# The folder that holds the module to compile: JUCE's own, or the patched copy.
function (quillory_patched_juce_module modulePath module result)
    quillory_juce_module_patches (${module} patches)

    if (NOT patches)
        set (${result} ${modulePath} PARENT_SCOPE)
        return()
    endif()

    set (copy ${CMAKE_BINARY_DIR}/juce-patched/${module})
    set (stamp ${copy}/${module}.patched)
    set (copied "${modulePath} ${JUCE_VERSION} ${patches}")

    set (stamped "")
    set (stale FALSE)
    if (EXISTS ${stamp})
        file (READ ${stamp} stamped)
    endif()

    foreach (entry IN LISTS patches)
        string (REPLACE "|" ";" fields "${entry}")
        list (GET fields 0 patchName)
        set (patch ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/${patchName})
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch})

        if (${patch} IS_NEWER_THAN ${stamp})
            set (stale TRUE)
        endif()
    endforeach()

    if (NOT stamped STREQUAL copied OR stale)
        find_program (QUILLORY_PATCH patch REQUIRED)
        file (REMOVE_RECURSE ${copy})
        file (COPY ${modulePath}/${module} DESTINATION ${copy})

        foreach (entry IN LISTS patches)
            string (REPLACE "|" ";" fields "${entry}")
            list (GET fields 0 patchName)
            list (GET fields 1 file)
            set (patch ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/${patchName})

            execute_process (COMMAND ${QUILLORY_PATCH} --quiet --forward -p1 -d ${copy} ${module}/${file} -i ${patch}
                             RESULT_VARIABLE failed)
            if (failed)
                message (FATAL_ERROR "Cannot apply ${patch} to JUCE's ${module} in ${modulePath}")
            endif()
        endforeach()

        file (WRITE ${stamp} "${copied}")
    endif()

    set (${result} ${copy} PARENT_SCOPE)
endfunction()

# The compilation units at a module's root: juce_x.cpp, and in JUCE 8 juce_x_*.cpp and .c too.
function (quillory_juce_module_sources modulePath module result)
    file (GLOB sources LIST_DIRECTORIES FALSE ${modulePath}/${module}/*.cpp ${modulePath}/${module}/*.c)

    if (NOT sources)
        message (FATAL_ERROR "JUCE's ${module} in ${modulePath} has no source to compile")
    endif()

    set (${result} ${sources} PARENT_SCOPE)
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

    # Each JUCE module is already one compilation unit, made to be compiled apart from the others.
    set_target_properties (${target} PROPERTIES UNITY_BUILD OFF)

    foreach (module IN LISTS ARGN)
        get_target_property (modulePath juce::${module} INTERFACE_JUCE_MODULE_PATH)

        quillory_patched_juce_module (${modulePath} ${module} sourcePath)

        quillory_juce_module_sources (${sourcePath} ${module} moduleSources)

        # JUCE has no accessibility backend on Linux: there gui_basics is compiled through
        # the screen-reader module's hook, which compiles the patched copy.
        quillory_atspi_hook_juce_sources (${sourcePath} moduleSources)

        target_sources (${target} PRIVATE ${moduleSources})

        quillory_juce_module_options (${module} options)
        if (options)
            set_source_files_properties (${moduleSources} PROPERTIES COMPILE_OPTIONS "${options}")
        endif()

        if (module STREQUAL "juce_graphics" AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND JUCE_VERSION VERSION_LESS 8)
            find_package (PkgConfig REQUIRED)
            pkg_check_modules (QUILLORY_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
            target_link_libraries (${target} PUBLIC PkgConfig::QUILLORY_FONTCONFIG)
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
