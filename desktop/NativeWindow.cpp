#include "NativeWindow.h"

#if JUCE_LINUX || JUCE_BSD
    #include "X11Connection.h"

    #include <X11/Xatom.h>
    #include <X11/Xutil.h>

    #include <algorithm>
    #include <optional>
    #include <vector>

namespace
{
    using NativeWindow::PropertyConnection;
    using NativeWindow::windowOf;

    Atom atomNamed (Display* display, const char* name)
    {
        return XInternAtom (display, name, False);
    }
} // namespace

void NativeWindow::setUtf8Title (juce::Component& window)
{
    auto* display = PropertyConnection::get();
    const auto handle = windowOf (window);

    if (display == nullptr || handle == 0)
        return;

    const auto* title = window.getName().toRawUTF8();
    XChangeProperty (display, handle, atomNamed (display, "_NET_WM_NAME"), atomNamed (display, "UTF8_STRING"), 8, PropModeReplace, reinterpret_cast<const unsigned char*> (title), (int) std::strlen (title));
    XSync (display, False);
}

void NativeWindow::makeDialogOf (juce::Component& dialog, juce::Component& owner)
{
    auto* display = PropertyConnection::get();
    const auto handle = windowOf (dialog);
    const auto ownerHandle = windowOf (owner);

    if (display == nullptr || handle == 0 || ownerHandle == 0)
        return;

    const auto dialogType = atomNamed (display, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty (display, handle, atomNamed (display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&dialogType), 1);
    XSetTransientForHint (display, handle, ownerHandle);
    XSync (display, False);
}

namespace
{
    std::vector<long> longsOf (Display* display, Window window, Atom property, Atom type)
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

    bool managerOffers (Display* display, const char* feature)
    {
        const auto supported = longsOf (display, DefaultRootWindow (display), atomNamed (display, "_NET_SUPPORTED"), XA_ATOM);
        return std::find (supported.begin(), supported.end(), (long) atomNamed (display, feature)) != supported.end();
    }

    /** The frame the window manager will put round the window (left, right, top, bottom),
        asked for before the window is mapped; nothing from a manager that does not say.
    */
    std::optional<std::vector<long>> frameExtentsOf (Display* display, Window window)
    {
        if (! managerOffers (display, "_NET_REQUEST_FRAME_EXTENTS"))
            return std::nullopt;

        const auto extents = atomNamed (display, "_NET_FRAME_EXTENTS");
        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = atomNamed (display, "_NET_REQUEST_FRAME_EXTENTS");
        request.xclient.format = 32;
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush (display);

        const auto deadline = juce::Time::getMillisecondCounter() + 500;

        do
        {
            if (const auto values = longsOf (display, window, extents, XA_CARDINAL); values.size() == 4)
                return values;

            juce::Thread::sleep (5);
        } while (juce::Time::getMillisecondCounter() < deadline);

        return std::nullopt;
    }
} // namespace

void NativeWindow::placeClientAreaAtItsBounds (juce::Component& window)
{
    auto* display = PropertyConnection::get();
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return;

    // A window manager places a new window's frame where the window was asked to be, and JUCE
    // asks for the client area's place. The frame is moved up and left by its own borders,
    // so the client area lands there.
    const auto handle = windowOf (window);
    const auto extents = frameExtentsOf (display, handle);

    if (! extents)
        return;

    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    XMoveWindow (display, handle, bounds.getX() - (int) (*extents)[0], bounds.getY() - (int) (*extents)[2]);
    XSync (display, False);
}
#else
void NativeWindow::setUtf8Title (juce::Component&) {}
void NativeWindow::makeDialogOf (juce::Component&, juce::Component&) {}
void NativeWindow::placeClientAreaAtItsBounds (juce::Component&) {}
#endif

juce::TopLevelWindow* NativeWindow::windowToStayOver()
{
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->isShowing())
            return window;

    return nullptr;
}
