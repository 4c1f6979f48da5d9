// JUCE's gui_basics module, compiled with the functions its accessibility code calls on a
// native backend defined here rather than by the module's empty stand-ins. They pass every
// event on to the listener of NativeAccessibility.h, so that a backend outside JUCE hears
// what JUCE's own backends hear, without a change to JUCE.

#define JUCE_NATIVE_ACCESSIBILITY_INCLUDED 1

#include <juce_gui_basics/juce_gui_basics.cpp>

#include "NativeAccessibility.h"

// What JUCE 7 and JUCE 8 name differently: the events a component reports of itself, and
// the backend function that hears them. JUCE 8 also asks the backend whether any screen
// reader listens. Nothing else in the hook differs between the two. Beyond the hook, the one
// difference the module meets is a ComboBox's title: JUCE 7's handler gives the item shown,
// JUCE 8's the box's own title, empty unless set; model/Mapping.cpp names an untitled combo
// box by the item it shows under both.
#if JUCE_MAJOR_VERSION >= 8
    #define QUILLORY_ATSPI_INTERNAL_EVENT juce::detail::AccessibilityHelpers::Event
    #define QUILLORY_ATSPI_INTERNAL_NOTIFY detail::AccessibilityHelpers::notifyAccessibilityEvent
    #define QUILLORY_ATSPI_ASKS_FOR_CLIENTS 1
#else
    #define QUILLORY_ATSPI_INTERNAL_EVENT juce::InternalAccessibilityEvent
    #define QUILLORY_ATSPI_INTERNAL_NOTIFY notifyAccessibilityEventInternal
    #define QUILLORY_ATSPI_ASKS_FOR_CLIENTS 0
#endif

namespace atspi
{
    namespace
    {
        using InternalEvent = QUILLORY_ATSPI_INTERNAL_EVENT;

        NativeAccessibilityListener* nativeListener = nullptr;

        NativeAccessibilityEvent toNativeEvent (InternalEvent event)
        {
            switch (event)
            {
                case InternalEvent::elementCreated:
                    return NativeAccessibilityEvent::elementCreated;
                case InternalEvent::elementDestroyed:
                    return NativeAccessibilityEvent::elementDestroyed;
                case InternalEvent::elementMovedOrResized:
                    return NativeAccessibilityEvent::elementMovedOrResized;
                case InternalEvent::focusChanged:
                    return NativeAccessibilityEvent::focusChanged;
                case InternalEvent::windowOpened:
                    return NativeAccessibilityEvent::windowOpened;
                case InternalEvent::windowClosed:
                    break;
            }

            return NativeAccessibilityEvent::windowClosed;
        }

        NativeAccessibilityEvent toNativeEvent (juce::AccessibilityEvent event)
        {
            switch (event)
            {
                case juce::AccessibilityEvent::valueChanged:
                    return NativeAccessibilityEvent::valueChanged;
                case juce::AccessibilityEvent::titleChanged:
                    return NativeAccessibilityEvent::titleChanged;
                case juce::AccessibilityEvent::structureChanged:
                    return NativeAccessibilityEvent::structureChanged;
                case juce::AccessibilityEvent::textSelectionChanged:
                    return NativeAccessibilityEvent::textSelectionChanged;
                case juce::AccessibilityEvent::textChanged:
                    return NativeAccessibilityEvent::textChanged;
                case juce::AccessibilityEvent::rowSelectionChanged:
                    break;
            }

            return NativeAccessibilityEvent::rowSelectionChanged;
        }
    } // namespace

    void setNativeAccessibilityListener (NativeAccessibilityListener* listener)
    {
        nativeListener = listener;
    }

    void wakeForQueuedWindowEvents()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

        if (display == nullptr || juce::juce_messageWindowHandle == 0)
            return;

        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();

        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return;

        // JUCE's event loop takes every queued event once the socket wakes it, and ignores
        // this one, which is for its own message window.
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = juce::juce_messageWindowHandle;
        wake.xclient.format = 32;
        x11->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
        x11->xFlush (display);
    }
} // namespace atspi

namespace juce
{
    class AccessibilityHandler::AccessibilityNativeImpl
    {
    public:
        explicit AccessibilityNativeImpl (AccessibilityHandler&) {}
    };

    void AccessibilityHandler::notifyAccessibilityEvent (AccessibilityEvent event) const
    {
        if (auto* listener = atspi::nativeListener)
            listener->accessibilityEventOccurred (*this, atspi::toNativeEvent (event));
    }

    void AccessibilityHandler::postAnnouncement (const String& announcement, AnnouncementPriority priority)
    {
        if (auto* listener = atspi::nativeListener)
            listener->announcementPosted (announcement, priority);
    }

    AccessibilityNativeHandle* AccessibilityHandler::getNativeImplementation() const
    {
        return nullptr;
    }

    void QUILLORY_ATSPI_INTERNAL_NOTIFY (const AccessibilityHandler& handler, atspi::InternalEvent event)
    {
        if (auto* listener = atspi::nativeListener)
            listener->accessibilityEventOccurred (handler, atspi::toNativeEvent (event));
    }

#if QUILLORY_ATSPI_ASKS_FOR_CLIENTS
    bool AccessibilityHandler::areAnyAccessibilityClientsActive()
    {
        return atspi::nativeListener != nullptr;
    }
#endif
} // namespace juce
