// JUCE's own X11 connection (XWindowSystem, declared along with the X headers) is used to run
// ahead of JUCE's first move and to drop the notices of moves made before the window is shown;
// the setting is looked at on Linux and BSD alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "FrameCentring.h"

#if JUCE_LINUX || JUCE_BSD
    #include "X11Connection.h"

    #include <X11/Xatom.h>
    #include <X11/Xutil.h>

    #include <algorithm>
    #include <cstdlib>
    #include <poll.h>

namespace
{
    using NativeWindow::atomNamed;
    using NativeWindow::longsOf;
    using WindowPlacement::Area;
    using WindowPlacement::FrameExtents;

    // How long a manager that offers the frame's extents may take to give them, counted from
    // the request: far longer than any takes on a quiet machine (a few milliseconds), so that a
    // busy one still gets the frame right; fluxbox offers them and never gives them.
    constexpr juce::uint32 extentsDeadlineMs = 1000;

    // How long a manager may take to pass on a move asked of a window it does not manage yet:
    // a millisecond or so, far longer on a busy machine or from a manager that has just started.
    constexpr juce::uint32 moveDeadlineMs = 1000;

    bool managerOffers (Display* display, const char* feature)
    {
        const auto supported = longsOf (display, DefaultRootWindow (display), atomNamed (display, "_NET_SUPPORTED"), XA_ATOM);
        return std::find (supported.begin(), supported.end(), (long) atomNamed (display, feature)) != supported.end();
    }

    std::optional<FrameExtents> extentsOf (Display* display, Window window)
    {
        const auto values = longsOf (display, window, atomNamed (display, "_NET_FRAME_EXTENTS"), XA_CARDINAL);

        if (values.size() != 4)
            return std::nullopt;

        return FrameExtents { (int) values[0], (int) values[1], (int) values[2], (int) values[3] };
    }

    /** Waits on the connection until `window` has a PropertyNotify for `property`, or the
        deadline has passed; the window's property events must be selected. */
    void waitForPropertyChange (Display* display, Window window, Atom property, juce::uint32 deadline)
    {
        for (;;)
        {
            XEvent event;

            while (XCheckTypedWindowEvent (display, window, PropertyNotify, &event))
                if (event.xproperty.atom == property)
                    return;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                return;

            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            poll (&connection, 1, (int) (deadline - now));
        }
    }

    /** Asks the manager for the frame it will put round the window, which it tells in the
        window's _NET_FRAME_EXTENTS; false if it does not offer to. The window's property
        events stay selected on this connection until the answer is taken. */
    bool askForFrameExtents (Display* display, Window window)
    {
        if (! managerOffers (display, "_NET_REQUEST_FRAME_EXTENTS"))
            return false;

        XSelectInput (display, window, PropertyChangeMask);

        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = atomNamed (display, "_NET_REQUEST_FRAME_EXTENTS");
        request.xclient.format = 32;
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync (display, False);
        return true;
    }

    /** The frame's extents once the manager has given them, or nothing at the deadline. */
    std::optional<FrameExtents> takeFrameExtents (Display* display, Window window, juce::uint32 deadline)
    {
        if (! extentsOf (display, window))
            waitForPropertyChange (display, window, atomNamed (display, "_NET_FRAME_EXTENTS"), deadline);

        XSelectInput (display, window, NoEventMask);
        XSync (display, False);
        return extentsOf (display, window);
    }

    /** The windows that may hold a dock's strut: the managed ones, and the root's children,
        since a manager need not list its docks. */
    std::vector<Window> candidateDocks (Display* display)
    {
        const auto root = DefaultRootWindow (display);
        std::vector<Window> windows;

        for (auto window : longsOf (display, root, atomNamed (display, "_NET_CLIENT_LIST"), XA_WINDOW))
            windows.push_back ((Window) window);

        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr)
        {
            windows.insert (windows.end(), children, children + count);
            XFree (children);
        }

        std::sort (windows.begin(), windows.end());
        windows.erase (std::unique (windows.begin(), windows.end()), windows.end());
        return windows;
    }

    std::vector<WindowPlacement::Strut> strutsOf (Display* display, int screenWidth, int screenHeight)
    {
        std::vector<WindowPlacement::Strut> struts;

        for (auto window : candidateDocks (display))
        {
            auto values = longsOf (display, window, atomNamed (display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL);

            if (values.empty())
                values = longsOf (display, window, atomNamed (display, "_NET_WM_STRUT"), XA_CARDINAL);

            if (const auto strut = WindowPlacement::strutFromProperty (values, screenWidth, screenHeight))
                struts.push_back (*strut);
        }

        return struts;
    }

    /** The desktop's work area on its current desktop, if the manager gives one. */
    std::optional<Area> desktopWorkArea (Display* display)
    {
        const auto root = DefaultRootWindow (display);
        const auto areas = longsOf (display, root, atomNamed (display, "_NET_WORKAREA"), XA_CARDINAL);
        const auto current = longsOf (display, root, atomNamed (display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
        const auto index = current.empty() ? 0 : (size_t) current.front();

        if (areas.size() < 4 * (index + 1))
            return std::nullopt;

        const auto* area = areas.data() + 4 * index;
        return Area { (int) area[0], (int) area[1], (int) area[2], (int) area[3] };
    }

    /** The primary monitor in the server's pixels: the whole screen where there is one
        monitor, else from JUCE's list of displays, whose areas are in the display's own units
        (the server's pixels over its scale). */
    Area primaryMonitor (Display* display)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* primary = displays.getPrimaryDisplay();

        if (primary == nullptr || displays.displays.size() == 1)
            return { 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) };

        return { primary->topLeftPhysical.x, primary->topLeftPhysical.y, juce::roundToInt (primary->totalArea.getWidth() * primary->scale), juce::roundToInt (primary->totalArea.getHeight() * primary->scale) };
    }

    Area workAreaOfPrimaryMonitor (Display* display)
    {
        const auto screenWidth = DisplayWidth (display, DefaultScreen (display));
        const auto screenHeight = DisplayHeight (display, DefaultScreen (display));
        return WindowPlacement::workAreaOn (primaryMonitor (display), screenWidth, screenHeight, strutsOf (display, screenWidth, screenHeight), desktopWorkArea (display));
    }

    /** The window's client area in the server's pixels, in root coordinates. */
    Area clientAreaOf (Display* display, Window window)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);

        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y, attributes.width, attributes.height };
    }

    /** Tells the manager that the window's position is the program's own choice, for its
        frame's top-left corner, or, with `frameCentredOnIt`, for its frame's centre at the
        client area's centre. */
    void askForPosition (Display* display, Window window, int x, int y, bool frameCentredOnIt)
    {
        auto* hints = XAllocSizeHints();

        if (hints == nullptr)
            return;

        long supplied = 0;
        XGetWMNormalHints (display, window, hints, &supplied);
        hints->flags = (hints->flags & ~PWinGravity) | USPosition | PPosition;
        hints->x = x;
        hints->y = y;

        if (frameCentredOnIt)
        {
            hints->flags |= PWinGravity;
            hints->win_gravity = CenterGravity;
        }

        XSetWMNormalHints (display, window, hints);
        XFree (hints);
        XMoveWindow (display, window, x, y);
        XSync (display, False);
    }

    /** JUCE moves its window back to the component's bounds the first time it paints it.
        Done now, with a pixel's paint into the unmapped window, it cannot undo the placing
        that follows once the window is mapped. Everything JUCE has asked of the server for
        the window is done when this returns, its size among it. */
    void letJuceMakeItsFirstMove (juce::ComponentPeer& peer, Window window)
    {
        peer.repaint ({ 0, 0, 1, 1 });
        peer.performAnyPendingRepaintsNow();

        auto* system = juce::XWindowSystem::getInstance();
        XSync (system->getDisplay(), False);
        system->processPendingPaintsForWindow (window);
    }

    bool isAt (Display* display, Window window, int x, int y)
    {
        Window root = 0;
        int atX = 0, atY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        return XGetGeometry (display, window, &root, &atX, &atY, &width, &height, &border, &depth) != 0 && atX == x && atY == y;
    }

    /** Drops the notices of the window's moves from JUCE's own queue, up to the one that puts
        it at `x`, `y`, which is waited for until the deadline: a manager passes on the moves of
        a window it does not manage yet in its own time, after JUCE's queue was last looked at.
        JUCE already has those bounds, and answering them it would write its size limits as the
        window's hints, without the position, while the manager may yet be about to read them
        (fluxbox 1.3.7, just started, placed the window in the top-left corner so). */
    void dropJucesMoveNotices (Window window, int x, int y, juce::uint32 deadline)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        XSync (display, False);

        for (auto moved = false;;)
        {
            // A move to where the window is already makes no notice. Its place is asked before
            // the queue is emptied, so that the notice of a move that put it there is in the
            // queue by then.
            const auto placed = isAt (display, window, x, y);
            XEvent event;

            while (XCheckTypedWindowEvent (display, window, ConfigureNotify, &event))
                moved = moved || (event.xconfigure.x == x && event.xconfigure.y == y);

            const auto now = juce::Time::getMillisecondCounter();

            if (moved || placed || now >= deadline)
                return;

            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            poll (&connection, 1, (int) (deadline - now));
        }
    }

    bool isWithinAPixel (const WindowPlacement::Position& a, const WindowPlacement::Position& b)
    {
        return std::abs (a.x - b.x) <= 1 && std::abs (a.y - b.y) <= 1;
    }
} // namespace

void FrameCentring::askForTheFrame (juce::Component& window)
{
    auto* display = NativeWindow::PropertyConnection::get();
    auto* peer = window.getPeer();
    const auto handle = NativeWindow::windowOf (window);

    if (display == nullptr || peer == nullptr || handle == 0)
        return;

    letJuceMakeItsFirstMove (*peer, handle);
    extentsAsked = askForFrameExtents (display, handle);
    extentsDeadline = juce::Time::getMillisecondCounter() + extentsDeadlineMs;
}

void FrameCentring::placeBeforeShowing (juce::Component& window)
{
    auto* display = NativeWindow::PropertyConnection::get();
    auto* peer = window.getPeer();
    const auto handle = NativeWindow::windowOf (window);

    if (display == nullptr || peer == nullptr || handle == 0)
        return;

    const auto extents = extentsAsked ? takeFrameExtents (display, handle, extentsDeadline) : std::nullopt;
    workArea = workAreaOfPrimaryMonitor (display);
    const auto size = clientAreaOf (display, handle);
    const auto client = WindowPlacement::centredClientPosition (workArea, size.width, size.height, extents.value_or (FrameExtents {}));

    // JUCE's own idea of where the window is, in its own units, as near as they come.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    peer->setBounds (displays.physicalToLogical (juce::Rectangle<int> (client.x, client.y, size.width, size.height)), false);

    // A manager places the frame's top-left corner where the window is; one that has not
    // told the frame is asked to keep the frame's centre at the client area's.
    const auto asked = extents ? WindowPlacement::Position { client.x - extents->left, client.y - extents->top } : client;
    askForPosition (display, handle, asked.x, asked.y, ! extents);
    dropJucesMoveNotices (handle, asked.x, asked.y, juce::Time::getMillisecondCounter() + moveDeadlineMs);
    correctionDue = ! extents;
}

void FrameCentring::windowMoved (juce::Component& window)
{
    auto* display = NativeWindow::PropertyConnection::get();
    const auto handle = NativeWindow::windowOf (window);

    if (! correctionDue || display == nullptr || handle == 0 || ! window.isShowing())
        return;

    const auto extents = extentsOf (display, handle);

    if (! extents)
        return;

    correctionDue = false;

    if (auto* peer = window.getPeer(); peer == nullptr || peer->isMinimised() || peer->isFullScreen())
        return;

    const auto client = clientAreaOf (display, handle);
    const auto wanted = WindowPlacement::centredClientPosition (workArea, client.width, client.height, *extents);

    if (! isWithinAPixel (wanted, { client.x, client.y }))
        askForPosition (display, handle, wanted.x - extents->left, wanted.y - extents->top, false);
}

#else
void FrameCentring::askForTheFrame (juce::Component&) {}
void FrameCentring::placeBeforeShowing (juce::Component&) {}
void FrameCentring::windowMoved (juce::Component&) {}
#endif
