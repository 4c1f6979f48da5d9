/*
 * Sets up a desktop on a virtual X display and lets a test act on it and measure it. WindowManager
 * starts a real manager, with a SessionBus where it needs one, and waits until it has announced
 * itself; BottomDock and XSettingsManager play a panel and a settings daemon for as long as they
 * live. The free functions either send the requests a pager or task bar would send, which the
 * manager answers in its own time, or read the state of windows and processes. Many share two
 * helpers, one that reads 32-bit properties and one that sends client messages to the root window.
 */
#include "DesktopSession.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace testsupport
{
    namespace
    {
        Atom atom (Display* display, const char* name)
        {
            // False means the atom is created if no client has used the name yet, so a valid name
            // gives a usable atom.
            return XInternAtom (display, name, False);
        }

        /** The 32-bit items of a window's property, or nothing. */
        std::vector<unsigned long> longsOf (Display* display, Window window, const char* name, Atom type)
        {
            Atom actualType = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            std::vector<unsigned long> values;

            // Reads at most 64 items. A property that is absent or of another type comes back
            // without items, so callers see an empty vector in both cases.
            if (XGetWindowProperty (display, window, atom (display, name), 0, 64, False, type, &actualType, &format, &count, &remaining, &data) == Success
                && data != nullptr && format == 32)
            {
                // Xlib hands out 32-bit items as an array of longs, which are 8 bytes each on
                // 64-bit Linux; reading them as 32-bit integers would give wrong values.
                const auto* items = reinterpret_cast<const unsigned long*> (data);
                values.assign (items, items + count);
            }

            if (data != nullptr)
                XFree (data);

            return values;
        }

        // The message names the window but goes to the root, with the masks by which a window
        // manager listens there. A client message has room for five longs; unused ones stay zero
        // because the event is zeroed first.
        void sendToRoot (Display* display, Window window, const char* type, std::vector<long> words)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = atom (display, type);
            event.xclient.format = 32;

            for (size_t i = 0; i < words.size() && i < 5; ++i)
                event.xclient.data.l[i] = words[i];

            XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XFlush (display);
        }

        /** Whether a window manager announces itself on the root window (EWMH). */
        bool managerHasTakenOver (Display* display)
        {
            const auto check = longsOf (display, DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
            return ! check.empty() && check.front() != 0;
        }

        // The first line is the marker by which i3 recognises the version 4 syntax. With
        // focus_follows_mouse off, moving the pointer over a window does not move the focus.
        const char* const i3Config = "# i3 config file (v4)\n"
                                     "font pango:DejaVu Sans 8\n"
                                     "focus_follows_mouse no\n";
    } // namespace

    SessionBus::SessionBus (const std::vector<std::string>& environment)
    {
        // The settings are the test's own (a display name, temporary folders), quoted whole.
        std::string command = "env";

        for (const auto& setting : environment)
            command += " '" + setting + "'";

        // The daemon prints its address first and its process id second, and the two reads below
        // rely on that order. With --fork the started command returns while the daemon runs on, so
        // pclose does not wait for the daemon to end.
        command += " dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null";
        auto* out = popen (command.c_str(), "r");

        if (out == nullptr)
            return;

        char line[512] = {};

        // Cuts the newline off, since the address is passed on as an environment value.
        if (std::fgets (line, sizeof (line), out) != nullptr)
            busAddress = std::string (line, std::strcspn (line, "\n"));

        if (std::fgets (line, sizeof (line), out) != nullptr)
            pid = (pid_t) std::atoi (line);

        pclose (out);
    }

    SessionBus::~SessionBus()
    {
        // The check matters: kill with 0 signals the caller's own process group and with -1 every
        // process it may signal. The pid stays -1 if no line was read, and atoi gives 0 for text
        // without a number.
        if (pid > 0)
            kill (pid, SIGTERM);
    }

    std::string WindowManager::programOf (Kind kind)
    {
        switch (kind)
        {
            case Kind::openbox:
                return "/usr/bin/openbox";
            case Kind::i3:
                return "/usr/bin/i3";
            case Kind::xfwm4:
                return "/usr/bin/xfwm4";
            case Kind::kwin:
                return "/usr/bin/kwin_x11";
            case Kind::fluxbox:
                return "/usr/bin/fluxbox";
        }

        return {};
    }

    namespace
    {
        // Besides giving the arguments, this writes the configuration files of i3 and fluxbox, so
        // it must run before the program starts.
        std::vector<std::string> argumentsOf (WindowManager::Kind kind, const std::string& scratchFolder)
        {
            using Kind = WindowManager::Kind;

            switch (kind)
            {
                case Kind::openbox:
                    return { "--sm-disable" };
                case Kind::i3:
                {
                    const auto config = std::filesystem::path (scratchFolder) / "i3.config";
                    // The stream is a temporary, closed at the end of this statement, so the file
                    // is complete before i3 reads it.
                    std::ofstream (config) << i3Config;
                    return { "-c", config.string() };
                }
                case Kind::xfwm4:
                    return { "--sm-client-disable" };
                case Kind::fluxbox:
                {
                    // No wallpaper: fluxbox sets its style's with fbsetbg, which on Debian 13
                    // fails and says so in an xmessage window over the program's.
                    const auto folder = std::filesystem::path (scratchFolder) / ".fluxbox";
                    std::filesystem::create_directories (folder);
                    std::ofstream (folder / "overlay") << "background: none\n";
                    return {};
                }
                case Kind::kwin:
                    return {};
            }

            return {};
        }

        /** openbox, xfwm4 and fluxbox tell the work area once they have started whole, some
            time after they announce themselves; a program started in between finds none (and
            JUCE then takes no integer scale). */
        bool givesWorkArea (WindowManager::Kind kind)
        {
            return kind == WindowManager::Kind::openbox || kind == WindowManager::Kind::xfwm4 || kind == WindowManager::Kind::fluxbox;
        }

        /** xfwm4 and kwin keep their settings and talk to the desktop over the session bus. */
        bool needsSessionBus (WindowManager::Kind kind)
        {
            return kind == WindowManager::Kind::xfwm4 || kind == WindowManager::Kind::kwin;
        }
    } // namespace

    WindowManager::WindowManager (Kind kind, const VirtualDisplay& display, const std::string& scratchFolder)
    {
        std::vector<std::string> environment { "DISPLAY=" + display.name(), "HOME=" + scratchFolder, "XDG_CONFIG_HOME=" + scratchFolder };

        if (needsSessionBus (kind))
        {
            // The bus gets the environment as it is so far; its own address is known, and added
            // for the manager, only afterwards.
            bus = std::make_unique<SessionBus> (environment);

            // Without a bus the manager is not started at all, and running stays false.
            if (bus->address().empty())
                return;

            environment.push_back ("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
        }

        // kwin composites with OpenGL, which on a virtual display is the CPU's.
        if (kind == Kind::kwin)
            environment.insert (environment.end(), { "KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb" });

        program = std::make_unique<ChildProgram> (programOf (kind), argumentsOf (kind, scratchFolder), environment, (std::filesystem::path (scratchFolder) / "window-manager.log").string());
        // The wait also ends when the program does, so that a manager that fails at once does not
        // use up the whole wait. This is why hasEnded is asked again afterwards: a finished wait
        // alone does not mean that the manager is there.
        running = program->started()
                  && waitUntil ([&]
                                {
                                    return program->hasEnded()
                                           || (managerHasTakenOver (display.connection())
                                               && (! givesWorkArea (kind) || ! longsOf (display.connection(), DefaultRootWindow (display.connection()), "_NET_WORKAREA", XA_CARDINAL).empty()));
                                })
                  && ! program->hasEnded();
    }

    // Members are destroyed in reverse order of declaration, so the program goes before the bus it
    // talks to. Defaulted here, not in the header.
    WindowManager::~WindowManager() = default;

    BottomDock::BottomDock (XConnection displayToUse, int height)
        : display (displayToUse)
    {
        const auto screen = DefaultScreen (display);
        const auto width = DisplayWidth (display, screen), screenHeight = DisplayHeight (display, screen);
        // The window sits on the bottom edge: on a screen 800 high, a dock of 40 starts at y 760.
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, screenHeight - height, (unsigned int) width, (unsigned int) height, 0, 0, 0x202020);

        const auto dockType = atom (display, "_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty (display, window, atom (display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&dockType), 1);

        // The order is left, right, top and bottom, then a start and an end for each side. Only
        // the bottom is reserved, from x 0 to width - 1, so 0 to 1279 on a screen 1280 wide. The
        // items are longs because Xlib expects that for format 32.
        const long partial[] = { 0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1 };
        XChangeProperty (display, window, atom (display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (partial), 12);
        // The older property has just the four widths, which are the first four items of the same
        // array.
        XChangeProperty (display, window, atom (display, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (partial), 4);

        // Mapped only once the properties are set, so that the manager finds a dock with its
        // reserved space when it first handles the window.
        XMapWindow (display, window);
        XSync (display, False);
    }

    BottomDock::~BottomDock()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    WindowGeometry frameOf (XConnection display, WindowId window)
    {
        const auto root = DefaultRootWindow (display);
        Window topLevel = window;

        // Climbs from parent to parent until the next one is the root. A parent of 0 means that
        // the window given was the root itself; a failed query ends the climb at the last window
        // reached.
        for (;;)
        {
            Window rootReturn = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            if (! XQueryTree (display, topLevel, &rootReturn, &parent, &children, &count))
                break;

            if (children != nullptr)
                XFree (children);

            if (parent == root || parent == 0)
                break;

            topLevel = parent;
        }

        XWindowAttributes attributes {};
        XGetWindowAttributes (display, topLevel, &attributes);
        // X gives the position of the border's outer corner but the size without the border, so
        // the border is added on both sides: 640 wide with a border of 1 gives 642.
        return { attributes.x, attributes.y, attributes.width + 2 * attributes.border_width, attributes.height + 2 * attributes.border_width };
    }

    void iconify (XConnection display, WindowId window)
    {
        XIconifyWindow (display, window, DefaultScreen (display));
        XFlush (display);
    }

    void activate (XConnection display, WindowId window)
    {
        // The 2 says that a pager or task bar asks on the user's behalf. A manager may refuse the
        // same request from an ordinary application, to keep it from stealing the focus.
        sendToRoot (display, window, "_NET_ACTIVE_WINDOW", { 2L, CurrentTime, 0L });
    }

    void movePointerTo (XConnection display, int x, int y)
    {
        // With None as the source window the pointer moves wherever it was before, and x and y
        // count from the root's corner.
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
        XSync (display, False);
    }

    bool isViewable (XConnection display, WindowId window)
    {
        XWindowAttributes attributes {};
        // A window that is mapped inside an unmapped ancestor has the state IsUnviewable and gives
        // false, as does a failed query.
        return XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable;
    }

    WindowGeometry workAreaOf (const VirtualDisplay& display)
    {
        const auto area = longsOf (display.connection(), DefaultRootWindow (display.connection()), "_NET_WORKAREA", XA_CARDINAL);

        // Each desktop has four items, x, y, width and height, so fewer than four means that no
        // manager has set a work area.
        if (area.size() < 4)
            return { 0, 0, display.screenWidth(), display.screenHeight() };

        return { (int) area[0], (int) area[1], (int) area[2], (int) area[3] };
    }

    std::vector<std::string> windowTypesOf (XConnection display, WindowId window)
    {
        std::vector<std::string> names;

        for (auto type : longsOf (display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM))
        {
            if (auto* name = XGetAtomName (display, (Atom) type))
            {
                names.emplace_back (name);
                XFree (name);
            }
        }

        return names;
    }

    WindowId transientForOf (XConnection display, WindowId window)
    {
        Window owner = 0;
        return XGetTransientForHint (display, window, &owner) ? owner : 0;
    }

    void setMaximised (XConnection display, WindowId window, bool shouldBeMaximised)
    {
        // The first item is the action, 1 to add and 0 to remove. Both directions go in one
        // message, so the manager can change them in one step. The last item gives an ordinary
        // application as the source.
        sendToRoot (display, window, "_NET_WM_STATE", { shouldBeMaximised ? 1L : 0L, (long) atom (display, "_NET_WM_STATE_MAXIMIZED_VERT"), (long) atom (display, "_NET_WM_STATE_MAXIMIZED_HORZ"), 1L });
    }

    void askWindowManagerToClose (XConnection display, WindowId window)
    {
        // Here the time comes first and the source second, the reverse of _NET_ACTIVE_WINDOW.
        sendToRoot (display, window, "_NET_CLOSE_WINDOW", { CurrentTime, 1L });
    }

    int changesOfWindowDuring (XConnection display, WindowId window, std::chrono::milliseconds quiet)
    {
        // This replaces the connection's own event mask for the window, and the end of the
        // function sets it to none.
        XSelectInput (display, window, StructureNotifyMask | PropertyChangeMask);
        XSync (display, False);

        // Events of this window that came before are not counted.
        XEvent event;
        while (XCheckWindowEvent (display, window, StructureNotifyMask | PropertyChangeMask, &event))
        {
        }

        const auto end = std::chrono::steady_clock::now() + quiet;
        int changes = 0;

        while (std::chrono::steady_clock::now() < end)
        {
            XSync (display, False);

            // The structure mask also brings events such as MapNotify; they are taken off the
            // queue but add 0.
            while (XCheckWindowEvent (display, window, StructureNotifyMask | PropertyChangeMask, &event))
                changes += event.type == ConfigureNotify || event.type == PropertyNotify ? 1 : 0;

            pollfd p { ConnectionNumber (display), POLLIN, 0 };
            // Sleeps until the server sends something or 20 ms have passed, so the loop neither
            // spins nor overruns the period by much.
            poll (&p, 1, 20);
        }

        XSelectInput (display, window, NoEventMask);
        XSync (display, False);
        return changes;
    }

    std::chrono::milliseconds cpuTimeOf (int pid)
    {
        std::ifstream in ("/proc/" + std::to_string (pid) + "/stat");
        std::stringstream content;
        content << in.rdbuf();
        const auto stat = content.str();
        // The program's name stands in parentheses and may itself hold spaces or a ")", so the
        // fields are counted from the last one. A process that has gone gives empty content, and
        // the result is zero.
        const auto afterName = stat.rfind (')');

        if (afterName == std::string::npos)
            return {};

        // Fields 14 and 15, user and system time in clock ticks, counted from the state (3).
        std::istringstream fields (stat.substr (afterName + 2));
        std::string field;
        long long user = 0, system = 0;

        // The first field read, the state, is number 3, so i is the field's number in the stat
        // line.
        for (int i = 3; i <= 15 && fields >> field; ++i)
        {
            if (i == 14)
                user = std::stoll (field);
            else if (i == 15)
                system = std::stoll (field);
        }

        // Multiplied before dividing, to keep fractions of a second: with 100 ticks a second, 150
        // user and 53 system ticks give 2030 ms.
        return std::chrono::milliseconds ((user + system) * 1000 / sysconf (_SC_CLK_TCK));
    }

    void setXResources (XConnection display, const std::string& resources)
    {
        // Replaces the whole resource string, so earlier resources that are not repeated are gone.
        // The length is passed along, so no terminator is stored.
        XChangeProperty (display, DefaultRootWindow (display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (resources.data()), (int) resources.size());
        XSync (display, False);
    }

    namespace
    {
        // Writes the low byte first whatever the machine's own order: 258 in two bytes becomes 02
        // 01.
        void appendCard (std::string& bytes, unsigned long value, int size)
        {
            for (int i = 0; i < size; ++i)
                bytes += (char) ((value >> (8 * i)) & 0xff);
        }

        /** The settings in XSETTINGS' own format, least significant byte first. */
        std::string encodeSettings (const std::vector<XSettingsManager::Setting>& settings)
        {
            std::string bytes;
            appendCard (bytes, 0, 4); // byte order LSBFirst, then three unused bytes
            appendCard (bytes, 1, 4); // serial
            appendCard (bytes, settings.size(), 4);

            for (const auto& setting : settings)
            {
                appendCard (bytes, 0, 2); // type integer, one unused byte
                appendCard (bytes, setting.name.size(), 2);
                bytes += setting.name;
                // Pads the name to a multiple of four: 7 characters get one zero byte and 5 get
                // three. The outer % 4 makes it none, not four, for a length of 8.
                bytes.append ((4 - setting.name.size() % 4) % 4, '\0');
                appendCard (bytes, 0, 4); // last change serial
                // The step through unsigned int keeps a negative value's 32-bit pattern, so -1 is
                // written as four ff bytes.
                appendCard (bytes, (unsigned long) (unsigned int) setting.value, 4);
            }

            return bytes;
        }
    } // namespace

    XSettingsManager::XSettingsManager (XConnection displayToUse, const std::vector<Setting>& settings)
        : display (displayToUse)
    {
        owner = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        const auto settingsAtom = atom (display, "_XSETTINGS_SETTINGS");
        const auto bytes = encodeSettings (settings);
        XChangeProperty (display, owner, settingsAtom, settingsAtom, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (bytes.data()), (int) bytes.size());
        // The selection's name ends in the screen number, _XSETTINGS_S0 for screen 0. It is
        // claimed after the property is set, so a client that finds the owner can read the
        // settings at once.
        XSetSelectionOwner (display, atom (display, ("_XSETTINGS_S" + std::to_string (DefaultScreen (display))).c_str()), owner, CurrentTime);
        XSync (display, False);
    }

    XSettingsManager::~XSettingsManager()
    {
        // Destroying the owner window also gives up the selection, so clients no longer find a
        // manager.
        XDestroyWindow (display, owner);
        XSync (display, False);
    }
} // namespace testsupport
