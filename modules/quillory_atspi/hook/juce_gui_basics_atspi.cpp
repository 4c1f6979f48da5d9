// JUCE's gui_basics module, compiled with the functions its accessibility code calls on a
// native backend defined here rather than by the module's empty stand-ins. They pass every
// event on to the listener of NativeAccessibility.h, so that a backend outside JUCE hears
// what JUCE's own backends hear, without a change to JUCE.
//
// It also sees every X event first, through the hook JUCE's X11 loop offers gui_extra's
// XEmbed support (juce_handleXEmbedEvent), so that a screen reader hears each key before
// the application does, as GTK's and Qt's bridges let it. Here gui_basics calls the hook by
// another name, so that where juce_gui_extra is compiled in too, its own hook keeps its name
// and is called after this one.

#define JUCE_NATIVE_ACCESSIBILITY_INCLUDED 1

#if JUCE_MODULE_AVAILABLE_juce_gui_extra
    #define QUILLORY_ATSPI_CHAINS_GUI_EXTRA 1
#else
    #define QUILLORY_ATSPI_CHAINS_GUI_EXTRA 0
    #define JUCE_MODULE_AVAILABLE_juce_gui_extra 1
#endif

#define juce_handleXEmbedEvent quillory_atspi_handleXEmbedEvent
#define juce_getCurrentFocusWindow quillory_atspi_getCurrentFocusWindow

// The build names the module source to compile where it is not JUCE's own (a patched copy).
#ifdef QUILLORY_ATSPI_GUI_BASICS_SOURCE
    #include QUILLORY_ATSPI_GUI_BASICS_SOURCE
#else
    #include <juce_gui_basics/juce_gui_basics.cpp>
#endif

#undef juce_handleXEmbedEvent
#undef juce_getCurrentFocusWindow

#include "NativeAccessibility.h"

// What JUCE 7 and JUCE 8 name differently: the events a component reports of itself, and
// the backend function that hears them. JUCE 8 also asks the backend whether any screen
// reader listens (and, where the event hook below stands in for a juce_gui_extra that is not
// there, for that module's system notifications). Nothing else in the hook differs between the
// two. Beyond the hook, the one difference the module meets is a ComboBox's title: JUCE 7's
// handler gives the item shown, JUCE 8's the box's own title, empty unless set;
// model/Properties.cpp names an untitled combo box by the item it shows under both.
#if JUCE_MAJOR_VERSION >= 8
    #define QUILLORY_ATSPI_INTERNAL_EVENT juce::detail::AccessibilityHelpers::Event
    #define QUILLORY_ATSPI_INTERNAL_NOTIFY detail::AccessibilityHelpers::notifyAccessibilityEvent
    #define QUILLORY_ATSPI_ASKS_FOR_CLIENTS 1
#else
    #define QUILLORY_ATSPI_INTERNAL_EVENT juce::InternalAccessibilityEvent
    #define QUILLORY_ATSPI_INTERNAL_NOTIFY notifyAccessibilityEventInternal
    #define QUILLORY_ATSPI_ASKS_FOR_CLIENTS 0
#endif

namespace quillory::atspi
{
    namespace
    {
        using InternalEvent = QUILLORY_ATSPI_INTERNAL_EVENT;

        NativeAccessibilityListener* nativeListener = nullptr;
        NativeKeyListener* keyListener = nullptr;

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

    void setNativeKeyListener (NativeKeyListener* listener)
    {
        keyListener = listener;
    }

    namespace
    {
        juce::ComponentPeer* peerOfWindow (::Window window)
        {
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer (i); (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
                    return peer;

            return nullptr;
        }

        bool isApplicationWindow (::Window window)
        {
            return peerOfWindow (window) != nullptr;
        }

        // True while a key the listener took is handed back, so that it is not offered again.
        bool handingKeyBack = false;

        /** What the key types, if it is a visible character (not a space or a control). */
        std::string visibleTextOf (const char* typed, int length)
        {
            if (length != 1)
                return {};

            // XLookupString gives Latin-1.
            const auto character = (juce::juce_wchar) (unsigned char) typed[0];

            if (character <= 0x20 || (character >= 0x7f && character <= 0xa0))
                return {};

            return juce::String::charToString (character).toStdString();
        }

        NativeKeyEvent nativeKeyEventOf (XEvent& windowEvent)
        {
            auto& key = windowEvent.xkey;
            NativeKeyEvent event;
            event.isPress = key.type == juce::KeyPressEventType;
            event.keyCode = (int) key.keycode;
            event.modifiers = (int) key.state;
            event.timestamp = (int) key.time;

            char typed[16] = {};
            KeySym symbol = NoSymbol;
            int length = 0;

            {
                const juce::XWindowSystemUtilities::ScopedXLock xLock;
                length = juce::X11Symbols::getInstance()->xLookupString (&key, typed, (int) sizeof (typed), &symbol, nullptr);
            }

            event.keySymbol = (int) symbol;
            event.text = visibleTextOf (typed, length);

            static_assert (sizeof (XEvent) == sizeof (event.windowEvent));
            std::memcpy (event.windowEvent.data(), &windowEvent, sizeof (windowEvent));
            return event;
        }

        /** Called with each X event before JUCE handles it; true keeps it from JUCE. */
        bool windowEventArrived (XEvent& event)
        {
            const auto type = event.xany.type;

            if (type == FocusIn && nativeListener != nullptr && isApplicationWindow (event.xany.window)
                && (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed)
                && event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer)
            {
                nativeListener->windowFocusRegained();
                return false;
            }

            if ((type == juce::KeyPressEventType || type == KeyRelease) && keyListener != nullptr && ! handingKeyBack && isApplicationWindow (event.xany.window))
                return keyListener->keyEventOccurred (nativeKeyEventOf (event));

            return false;
        }
    } // namespace

    bool wakeForQueuedWindowEvents()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

        if (display == nullptr || juce::juce_messageWindowHandle == 0)
            return false;

        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();

        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return false;

        // JUCE's event loop takes every queued event once the socket wakes it, and ignores
        // this one, which is for its own message window.
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = juce::juce_messageWindowHandle;
        wake.xclient.format = 32;
        x11->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
        x11->xFlush (display);
        return true;
    }

    void handKeyToApplication (const NativeKeyEvent& key)
    {
        XEvent event;
        std::memcpy (&event, key.windowEvent.data(), sizeof (event));

        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* peer = dynamic_cast<juce::LinuxComponentPeer*> (peerOfWindow (event.xany.window));

        if (windowSystem == nullptr || peer == nullptr)
            return;

        // As JUCE's event loop hands on an event: to juce_gui_extra's hook, then to the window.
        // Only this key passes the listener by: the window's handling of it may run a modal
        // loop, and the keys that come in there are offered as any other.
        auto takenByEmbedding = false;

        {
            const juce::ScopedValueSetter<bool> handingBack (handingKeyBack, true);
            takenByEmbedding = juce::quillory_atspi_handleXEmbedEvent (nullptr, &event);
        }

        if (! takenByEmbedding)
            windowSystem->handleWindowMessage (peer, event);
    }
} // namespace quillory::atspi

namespace juce
{
    class AccessibilityHandler::AccessibilityNativeImpl
    {
    public:
        explicit AccessibilityNativeImpl (AccessibilityHandler&) {}
    };

    void AccessibilityHandler::notifyAccessibilityEvent (AccessibilityEvent event) const
    {
        if (auto* listener = quillory::atspi::nativeListener)
            listener->accessibilityEventOccurred (*this, quillory::atspi::toNativeEvent (event));
    }

    void AccessibilityHandler::postAnnouncement (const String& announcement, AnnouncementPriority priority)
    {
        if (auto* listener = quillory::atspi::nativeListener)
            listener->announcementPosted (announcement, priority);
    }

    AccessibilityNativeHandle* AccessibilityHandler::getNativeImplementation() const
    {
        return nullptr;
    }

    void QUILLORY_ATSPI_INTERNAL_NOTIFY (const AccessibilityHandler& handler, quillory::atspi::InternalEvent event)
    {
        if (auto* listener = quillory::atspi::nativeListener)
            listener->accessibilityEventOccurred (handler, quillory::atspi::toNativeEvent (event));
    }

#if QUILLORY_ATSPI_CHAINS_GUI_EXTRA
    // juce_gui_extra's own, for the windows it embeds.
    bool juce_handleXEmbedEvent (ComponentPeer*, void*);
    unsigned long juce_getCurrentFocusWindow (ComponentPeer*);
#endif

    bool quillory_atspi_handleXEmbedEvent (ComponentPeer* peer, void* event)
    {
        // Called with a peer and no event as that peer's window goes away.
        if (peer == nullptr && event != nullptr && quillory::atspi::windowEventArrived (*static_cast<XEvent*> (event)))
            return true;

#if QUILLORY_ATSPI_CHAINS_GUI_EXTRA
        return juce_handleXEmbedEvent (peer, event);
#else
        return false;
#endif
    }

    unsigned long quillory_atspi_getCurrentFocusWindow ([[maybe_unused]] ComponentPeer* peer)
    {
#if QUILLORY_ATSPI_CHAINS_GUI_EXTRA
        return juce_getCurrentFocusWindow (peer);
#else
        return 0; // no embedded window ever holds the focus
#endif
    }

#if QUILLORY_ATSPI_ASKS_FOR_CLIENTS
    #if ! QUILLORY_ATSPI_CHAINS_GUI_EXTRA
    // JUCE 8 posts system notifications through juce_gui_extra, which the event hook stands
    // in for here; without gui_extra JUCE posts none, and neither does this.
    void privatePostSystemNotification (const String&, const String&) {}
    #endif

    bool AccessibilityHandler::areAnyAccessibilityClientsActive()
    {
        return quillory::atspi::nativeListener != nullptr;
    }
#endif
} // namespace juce
