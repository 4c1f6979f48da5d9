/*
 * Sets window manager properties straight through Xlib, on the connection
 * PropertyConnection::get() gives, and picks the window a dialog should stay over. Both setters do
 * nothing without a connection or a window handle, so the component has to be on the desktop
 * first. Each ends in XSync, so the server has taken the properties before the caller can go on to
 * show the window.
 */
#include "NativeWindow.h"

#if JUCE_LINUX || JUCE_BSD
    #include "X11Connection.h"

    #include <X11/Xatom.h>
    #include <X11/Xutil.h>

namespace
{
    using NativeWindow::atomNamed;
    using NativeWindow::PropertyConnection;
    using NativeWindow::windowOf;
} // namespace

void NativeWindow::setUtf8Title (juce::Component& window)
{
    auto* display = PropertyConnection::get();
    const auto handle = windowOf (window);

    if (display == nullptr || handle == 0)
        return;

    const auto* title = window.getName().toRawUTF8();
    // Format 8 counts the data in bytes and needs no ending zero: the name "é" goes out with
    // length 2.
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
    // Xlib takes format 32 data as C longs, whatever their size; an Atom is an unsigned long, so
    // its address can be passed as one item.
    XChangeProperty (display, handle, atomNamed (display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&dialogType), 1);
    XSetTransientForHint (display, handle, ownerHandle);
    XSync (display, False);
}

#else
void NativeWindow::setUtf8Title (juce::Component&) {}
void NativeWindow::makeDialogOf (juce::Component&, juce::Component&) {}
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
