// The module's compilation units, as JUCE builds a module: this one, and one per server file
// whose helpers share names with another's (each interface's getProperty, say), which must be
// compiled apart (quillory_atspi_*.cpp).

#include <juce_core/juce_core.h>

#include "bridge/AccessibilityBridge.cpp"
#include "bridge/ControlHints.cpp"

#if JUCE_LINUX || JUCE_BSD
    #include "bus/BusConnection.cpp"
    #include "bus/ObjectPaths.cpp"
    #include "bus/SdBusLibrary.cpp"
    #include "environment/ProcessEnvironment.cpp"
    #include "model/Children.cpp"
    #include "model/DrawnText.cpp"
    #include "model/Geometry.cpp"
    #include "model/Interfaces.cpp"
    #include "model/ObjectTree.cpp"
    #include "model/Properties.cpp"
    #include "model/Roles.cpp"
    #include "model/States.cpp"
    #include "model/TextSpans.cpp"
    #include "model/WindowStates.cpp"
    #include "server/AccessibleInterface.cpp"
    #include "server/ActionInterface.cpp"
    #include "server/CacheInterface.cpp"
    #include "server/ComponentInterface.cpp"
    #include "server/DbusNames.cpp"
    #include "server/EventSignals.cpp"
    #include "server/Introspection.cpp"
    #include "server/KeyForwarder.cpp"
    #include "server/Replies.cpp"
    #include "server/Server.cpp"
#endif
