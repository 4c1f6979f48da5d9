#include "NativeWindow.h"

#if JUCE_LINUX || JUCE_BSD
    #include <X11/Xatom.h>
    #include <X11/Xlib.h>
    #include <X11/Xutil.h>

namespace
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

    Window windowOf (juce::Component& component)
    {
        if (auto* peer = component.getPeer())
            return (Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        return 0;
    }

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

void NativeWindow::placeClientAreaAtItsBounds (juce::Component& window)
{
    auto* display = PropertyConnection::get();
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return;

    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    XSizeHints hints {};
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = bounds.getX();
    hints.y = bounds.getY();
    hints.width = bounds.getWidth();
    hints.height = bounds.getHeight();
    hints.win_gravity = StaticGravity;

    XSetWMNormalHints (display, windowOf (window), &hints);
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
