#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <vector>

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

    inline Atom atomNamed (Display* display, const char* name)
    {
        return XInternAtom (display, name, False);
    }

    /** The 32-bit items of a window's property of the type given, or nothing. */
    inline std::vector<long> longsOf (Display* display, Window window, Atom property, Atom type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;

        if (XGetWindowProperty (display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining, &data) == Success
            && data != nullptr && format == 32)
        {
            const auto* items = reinterpret_cast<const long*> (data);
            values.assign (items, items + count);
        }

        if (data != nullptr)
            XFree (data);

        return values;
    }
} // namespace NativeWindow
