#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace NativeWindow
{
    /** A connection of our own to the display JUCE uses. Window properties belong to the
        server, so any client may set them; each change is synced before returning, so that
        it is in place before JUCE, on its own connection, maps the window.
    */
    class PropertyConnection
    {
    public:
        PropertyConnection()
            : display (XOpenDisplay (nullptr))
        {
        }

        ~PropertyConnection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        PropertyConnection (const PropertyConnection&) = delete;
        PropertyConnection& operator= (const PropertyConnection&) = delete;

        static Display* get()
        {
            static PropertyConnection connection;
            return connection.display;
        }

    private:
        Display* display;
    };

    inline Window windowOf (juce::Component& component)
    {
        if (auto* peer = component.getPeer())
            return (Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        return 0;
    }
} // namespace NativeWindow
