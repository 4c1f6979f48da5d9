#pragma once

#include "VirtualDisplay.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{
    /** A D-Bus daemon with the session bus's configuration, of the test's own; the services it
        starts get the environment settings given (the display, the home folder). */
    class SessionBus
    {
    public:
        explicit SessionBus (const std::vector<std::string>& environment);
        ~SessionBus();

        SessionBus (const SessionBus&) = delete;
        SessionBus& operator= (const SessionBus&) = delete;

        /** DBUS_SESSION_BUS_ADDRESS's value, or empty if the daemon could not be started. */
        const std::string& address() const { return busAddress; }

    private:
        std::string busAddress;
        pid_t pid = -1;
    };

    /** A real window manager from Debian, run on a virtual display. */
    class WindowManager
    {
    public:
        enum class Kind
        {
            openbox,
            i3,
            xfwm4,
            kwin,
            fluxbox
        };

        /** The manager's program, for example "/usr/bin/openbox". */
        static std::string programOf (Kind kind);

        /** Starts it, on a session bus of its own where it needs one, and waits until it has
            taken the display; check isRunning(). */
        WindowManager (Kind kind, const VirtualDisplay& display, const std::string& scratchFolder);
        ~WindowManager();

        bool isRunning() const { return running; }

    private:
        std::unique_ptr<SessionBus> bus;
        std::unique_ptr<ChildProgram> program;
        bool running = false;
    };

    /** A dock of the test's own, as a desktop panel is: a window along the screen's bottom
        edge that reserves its height there (_NET_WM_STRUT_PARTIAL). */
    class BottomDock
    {
    public:
        BottomDock (XConnection display, int height);
        ~BottomDock();

        BottomDock (const BottomDock&) = delete;
        BottomDock& operator= (const BottomDock&) = delete;

    private:
        XConnection display;
        WindowId window = 0;
    };

    /** The frame a window manager has put round the window (the window's ancestor among the
        root's children), in root coordinates; the window itself where it has none. */
    WindowGeometry frameOf (XConnection display, WindowId window);

    /** Asks the window manager to iconify the window (WM_CHANGE_STATE), and to show it again
        as a task bar does (_NET_ACTIVE_WINDOW). */
    void iconify (XConnection display, WindowId window);
    void activate (XConnection display, WindowId window);

    /** Moves the pointer to a place on the screen. */
    void movePointerTo (XConnection display, int x, int y);

    /** Whether the window is mapped and its ancestors too. */
    bool isViewable (XConnection display, WindowId window);

    /** The desktop's work area (_NET_WORKAREA's first entry), or the whole screen. */
    WindowGeometry workAreaOf (const VirtualDisplay& display);

    /** The window's _NET_WM_WINDOW_TYPE atoms by name, and its WM_TRANSIENT_FOR window. */
    std::vector<std::string> windowTypesOf (XConnection display, WindowId window);
    WindowId transientForOf (XConnection display, WindowId window);

    /** Asks the window manager to maximise or restore the window, as a pager does. */
    void setMaximised (XConnection display, WindowId window, bool shouldBeMaximised);

    /** Asks the window manager to close the window (_NET_CLOSE_WINDOW), as its close
        button or a taskbar does. */
    void askWindowManagerToClose (XConnection display, WindowId window);

    /** How often the window was configured or had a property changed during `quiet`: every
        request of a resize loop shows as one of these. */
    int changesOfWindowDuring (XConnection display, WindowId window, std::chrono::milliseconds quiet);

    /** The CPU time the process has used, user and system. */
    std::chrono::milliseconds cpuTimeOf (int pid);

    /** Sets the X resources (RESOURCE_MANAGER) as xrdb does. */
    void setXResources (XConnection display, const std::string& resources);

    /** An XSETTINGS manager of the test's own, holding integer settings. */
    class XSettingsManager
    {
    public:
        struct Setting
        {
            std::string name;
            int value;
        };

        XSettingsManager (XConnection display, const std::vector<Setting>& settings);
        ~XSettingsManager();

        XSettingsManager (const XSettingsManager&) = delete;
        XSettingsManager& operator= (const XSettingsManager&) = delete;

    private:
        XConnection display;
        WindowId owner = 0;
    };
} // namespace testsupport
