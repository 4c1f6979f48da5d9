#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <string>

/** The accessibility events JUCE hands to a platform's own backend.

    JUCE 7 and 8 have no accessibility backend on Linux. There gui_basics is compiled
    through juce_gui_basics_atspi.cpp, which passes everything JUCE tells a
    backend on to the one listener set here, if any.
*/
namespace quillory::atspi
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

        /** One of the application's windows has the window system's focus again, after another
            program's window (a dialog it started, say) had it.
        */
        virtual void windowFocusRegained() {}
    };

    /** Sets the listener that receives JUCE's accessibility events, or none (nullptr). */
    void setNativeAccessibilityListener (NativeAccessibilityListener* listener);

    /** A key pressed or released in one of the application's windows, before JUCE handles it. */
    struct NativeKeyEvent
    {
        bool isPress = true;
        int keySymbol = 0; // the X keysym, with the modifiers applied
        int keyCode = 0; // the hardware key code
        int modifiers = 0; // the X modifier and button state
        int timestamp = 0; // the X server's time, in milliseconds
        std::string text; // what the key types, in UTF-8; empty for a key that types nothing visible

        /** The window system's event itself (an XEvent), for handKeyToApplication. */
        std::array<long, 24> windowEvent {};
    };

    class NativeKeyListener
    {
    public:
        virtual ~NativeKeyListener() = default;

        /** Called on the message thread before JUCE handles the key. Returning true takes the
            key away: JUCE sees it only if it is handed back with handKeyToApplication.
        */
        virtual bool keyEventOccurred (const NativeKeyEvent& key) = 0;
    };

    /** Sets the listener that sees every key first, or none (nullptr). */
    void setNativeKeyListener (NativeKeyListener* listener);

    /** Has JUCE handle a key its listener took, now, as it would have when the key came; the
        listener does not see it again. A key for a window that has gone since is dropped.
    */
    void handKeyToApplication (const NativeKeyEvent& key);

    /** Has JUCE take the window system's events that wait unseen in Xlib's queue.

        JUCE reads X events when its connection's socket turns readable. A call that waits for
        the X server's answer (as reading a window's state for a screen reader does) can move
        events that came meanwhile into Xlib's own queue, where they would wait for the next
        event to arrive; this sends one, so that they are taken at once. True if any waited.
    */
    bool wakeForQueuedWindowEvents();
} // namespace quillory::atspi
