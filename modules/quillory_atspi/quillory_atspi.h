/*
  ==============================================================================

   BEGIN_JUCE_MODULE_DECLARATION

    ID:                 quillory_atspi
    vendor:             Kelvaro
    version:            1.0.0
    name:               AT-SPI 2 accessibility for JUCE on Linux
    description:        Serves a JUCE application's windows to Linux screen readers (Orca)
                        over AT-SPI 2, from JUCE's own accessibility handlers.
    license:            GPLv3
    minimumCppStandard: 17

    dependencies:       juce_gui_basics
    linuxLibs:          dl

   END_JUCE_MODULE_DECLARATION

  ==============================================================================
*/

#pragma once

/** AT-SPI 2 for a JUCE application on Linux, where JUCE has no accessibility backend.

    An application creates one AccessibilityBridge in its initialise() and destroys it in
    shutdown(), after its windows. The bridge follows the desktop's accessibility switch on
    the session bus and, while it is on, serves every window's accessibility handlers on the
    accessibility bus, as GTK's and Qt's bridges serve theirs. juce_gui_basics must be compiled
    through the module's hook (hook/juce_gui_basics_atspi.cpp), which the module's CMake function
    quillory_atspi_add_to (quillory_atspi.cmake) arranges; juce_gui_extra may be compiled in
    beside it. sd-bus is taken from libsystemd at run time, once a session bus is there.

    Controls' keys and links once opened are told through the properties and the call of
    bridge/ControlHints.h.

    On Windows and macOS the bridge does nothing: JUCE's own backends serve there.
*/

#include "bridge/AccessibilityBridge.h"
#include "bridge/ControlHints.h"
