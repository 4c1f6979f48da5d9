#include "ControlHints.h"

namespace quillory::atspi
{
    void markLinkVisited (juce::Component& link)
    {
        auto& properties = link.getProperties();

        if (properties[visitedProperty])
            return;

        properties.set (visitedProperty, true);

#if JUCE_LINUX || JUCE_BSD
        // Any event of the link has the bridge compare what clients know of it with what it
        // is now, and tell them of the state it gained.
        if (auto* handler = link.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
#endif
    }
} // namespace quillory::atspi
