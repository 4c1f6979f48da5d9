#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct _XDisplay;

namespace testsupport
{
    // Xlib's own header is kept out of here: its macros (None, Status, ...) clash with
    // GoogleTest's names.
    using XConnection = _XDisplay*;
    using WindowId = unsigned long;

    /** An Xvfb server of the test's own, with a client connection to query it. */
    class VirtualDisplay
    {
    public:
        VirtualDisplay();
        ~VirtualDisplay();

        VirtualDisplay (const VirtualDisplay&) = delete;
        VirtualDisplay& operator= (const VirtualDisplay&) = delete;

        /** False when Xvfb could not be started; failureReason() says why. */
        bool isRunning() const { return display != nullptr; }
        const std::string& failureReason() const { return failure; }

        /** The value for DISPLAY, for example ":93". */
        std::string name() const { return ":" + std::to_string (number); }

        XConnection connection() const { return display; }
        int screenWidth() const;
        int screenHeight() const;

        static constexpr int width = 1280;
        static constexpr int height = 1024;

    private:
        pid_t serverPid = -1;
        int number = -1;
        XConnection display = nullptr;
        std::string failure;
    };

    struct WindowGeometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    /** Mapped top-level windows whose title is exactly `title`, in a window manager's frame
        or not. */
    std::vector<WindowId> findTopLevelWindows (XConnection display, const std::string& title);

    /** The same, for windows whose title begins with `prefix`. */
    std::vector<WindowId> findTopLevelWindowsTitledFrom (XConnection display, const std::string& prefix);

    /** The window's client area, in root coordinates. */
    WindowGeometry geometryOf (XConnection display, WindowId window);

    /** Resizes the window's frame, as dragging it does. */
    void resizeWindow (XConnection display, WindowId window, int width, int height);

    /** The width and height of the window's _NET_WM_ICON, or 0, 0 if it has none. */
    std::pair<long, long> iconSizeOf (XConnection display, WindowId window);

    /** The window's pixels as 0xRRGGBB, row by row. */
    struct WindowPixels
    {
        int width = 0, height = 0;
        std::vector<unsigned int> rgb;

        unsigned int at (int x, int y) const { return rgb[(size_t) (y * width + x)]; }
        bool operator== (const WindowPixels& other) const { return width == other.width && height == other.height && rgb == other.rgb; }
    };

    WindowPixels captureWindow (XConnection display, WindowId window);

    /** A picture file's pixels, read with ImageMagick, as rows of the given width. */
    WindowPixels readPicture (const std::string& path, int width);

    /** Waits until exactly one mapped top-level window has the title and shows a painted
        picture (not all black) that is the same at two looks in a row; returns it, or 0.

        JUCE builds a DocumentWindow's native window several times over while the window is
        being set up, and maps some of those short-lived windows under the same title, so
        the first window found is not necessarily the one that stays.
    */
    WindowId waitForSettledWindow (XConnection display, const std::string& title);

    /** Gives the window the keyboard focus. */
    void focusWindow (XConnection display, WindowId window);

    /** The window that has the keyboard focus, or 0 for none or the pointer's root. */
    WindowId inputFocusOf (XConnection display);

    /** Asks the window to close, as a window manager's close button does. */
    void sendCloseRequest (XConnection display, WindowId window);

    /** Sends the window a client message that it ignores, to keep its event loop moving.

        JUCE reads X events only when its connection's socket turns readable. An event that
        Xlib has already moved into its own queue during some other call waits there until
        the next one arrives. A desktop sends a steady stream of events; a bare virtual
        display does not, so a test that waits for the program should nudge it meanwhile.
    */
    void nudge (XConnection display, WindowId window);

    /** Waits until `condition` holds or the timeout passes; returns its last result. */
    template <typename Condition>
    bool waitUntil (Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds (20));

    /** A program started as a separate process, with extra environment settings. */
    class ChildProgram
    {
    public:
        /** Starts the program; its error output goes to `errorLogPath` when one is given,
            else nowhere. */
        ChildProgram (const std::string& path,
                      const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnvironment,
                      const std::string& errorLogPath = {});
        ~ChildProgram();

        ChildProgram (const ChildProgram&) = delete;
        ChildProgram& operator= (const ChildProgram&) = delete;

        bool started() const { return pid > 0; }
        pid_t processId() const { return pid; }

        /** True once the program has ended; never blocks. */
        bool hasEnded();

        /** The exit status of a program that has ended, or -1 if it is still running (or was
            ended by a signal). */
        int exitStatus() const;

        /** The exit status once it has ended within the timeout, or -1 as exitStatus(). */
        int waitForExit (std::chrono::milliseconds timeout);

    private:
        pid_t pid = -1;
        bool reaped = false;
        int status = 0;
    };

    /** The program under test: $QUILLORY_APP when set (an installed copy), else the build's. */
    std::string programUnderTest (const char* builtProgram);

    /** Starts a program with posix_spawn; returns its pid, or -1. */
    pid_t spawn (const std::string& path,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment,
                 const std::vector<int>& inheritedFds = {},
                 const std::string& errorLogPath = {});

    template <typename Condition>
    bool waitUntil (Condition condition, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        for (;;)
        {
            if (condition())
                return true;

            if (std::chrono::steady_clock::now() > deadline)
                return false;

            struct timespec pause
            {
                0, 50 * 1000 * 1000
            };
            nanosleep (&pause, nullptr);
        }
    }
} // namespace testsupport
