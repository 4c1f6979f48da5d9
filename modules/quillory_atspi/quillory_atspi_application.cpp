// A compilation unit of the module's own (see quillory_atspi.cpp).

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
    #include "server/ApplicationInterface.cpp"
#endif
