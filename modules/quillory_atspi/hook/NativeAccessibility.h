#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The accessibility events JUCE hands to a platform's own backend.

    JUCE 7 and 8 have no accessibility backend on Linux. There gui_basics is compiled
    through juce_gui_basics_atspi.cpp, which passes everything JUCE tells a
    backend on to the one listener set here, if any.
*/
namespace atspi
{
    enum class NativeAccessibilityEvent
    {
        // What JUCE's components report of themselves
        elementCreated,
        elementDestroyed,
        elementMovedOrResized,
        focusChanged,
        windowOpened,
        windowClosed,

        // What a component reports with AccessibilityHandler::notifyAccessibilityEvent
        valueChanged,
        titleChanged,
        structureChanged,
        textSelectionChanged,
        textChanged,
        rowSelectionChanged
    };

    class NativeAccessibilityListener
    {
    public:
        virtual ~NativeAccessibilityListener() = default;

        /** Called on the message thread. For elementDestroyed the handler is being destroyed:
            only its address may be used.
        */
        virtual void accessibilityEventOccurred (const juce::AccessibilityHandler& handler, NativeAccessibilityEvent event) = 0;

        virtual void announcementPosted (const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority) = 0;
    };

    /** Sets the listener that receives JUCE's accessibility events, or none (nullptr). */
    void setNativeAccessibilityListener (NativeAccessibilityListener* listener);

    /** Has JUCE take the window system's events that wait unseen in Xlib's queue.

        JUCE reads X events when its connection's socket turns readable. A call that waits for
        the X server's answer (as reading a window's state for a screen reader does) can move
        events that came meanwhile into Xlib's own queue, where they would wait for the next
        event to arrive; this sends one, so that they are taken at once.
    */
    void wakeForQueuedWindowEvents();
} // namespace atspi
