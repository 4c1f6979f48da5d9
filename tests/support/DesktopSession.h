#pragma once

#include "VirtualDisplay.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{
    /** A real window manager from Debian, run on a virtual display. */
    class WindowManager
    {
    public:
        enum class Kind
        {
            openbox,
            i3
        };

        /** Starts it and waits until it has taken the display; check isRunning(). */
        WindowManager (Kind kind, const VirtualDisplay& display, const std::string& scratchFolder);

        bool isRunning() const { return running; }

    private:
        std::unique_ptr<ChildProgram> program;
        bool running = false;
    };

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
