/*
 * Runs a private X server and the programs under test as child processes, and watches and drives
 * their windows through Xlib from the test's side. Both kinds of child start through spawn. The
 * server reports its display number over a pipe, the connection is opened with that number, and
 * the window functions work on that connection. X errors are swallowed once the server is up, so
 * those functions depend on return values and null results to notice a window that has gone. The
 * watched program runs at its own pace, so a change asked for here shows only after a while and
 * has to be polled for.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport
{
    namespace
    {
        // Puts the extra settings first and then adds the inherited ones whose key is not among
        // them. With "DISPLAY=:93" in extra, an inherited "DISPLAY=:0" is dropped, so the child
        // cannot pick up the old value.
        std::vector<std::string> environmentWith (const std::vector<std::string>& extra)
        {
            std::vector<std::string> result (extra);

            auto keyOf = [] (const std::string& entry)
            {
                return entry.substr (0, entry.find ('='));
            };

            for (auto** entry = environ; *entry != nullptr; ++entry)
            {
                const std::string existing (*entry);
                bool overridden = false;

                for (const auto& e : extra)
                    overridden = overridden || keyOf (e) == keyOf (existing);

                if (! overridden)
                    result.push_back (existing);
            }

            return result;
        }

        // The result points into the strings themselves, so the vector passed in must outlive it
        // and stay unchanged. The closing null is how posix_spawn finds the end of the list.
        std::vector<char*> pointersTo (std::vector<std::string>& strings)
        {
            std::vector<char*> result;

            for (auto& s : strings)
                result.push_back (s.data());

            result.push_back (nullptr);
            return result;
        }

        /** Reads the display number that Xvfb writes to its -displayfd pipe. */
        int readDisplayNumber (int fd, std::chrono::milliseconds timeout)
        {
            // The number may come in pieces, "9" and then "3\n", so text is gathered until the
            // newline shows that it is complete.
            std::string text;
            const auto deadline = std::chrono::steady_clock::now() + timeout;

            while (text.find ('\n') == std::string::npos)
            {
                // Worked out anew on each round against one fixed deadline, so that a slow trickle
                // of bytes cannot stretch the whole wait.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

                if (left.count() <= 0)
                    return -1;

                pollfd p { fd, POLLIN, 0 };

                if (poll (&p, 1, (int) left.count()) <= 0)
                    return -1;

                char buffer[32];
                const auto n = read (fd, buffer, sizeof (buffer));

                // Zero means that no writer is left: the server ended before it reported a number.
                if (n <= 0)
                    return -1;

                text.append (buffer, (size_t) n);
            }

            return std::stoi (text);
        }

        Atom atom (Display* display, const char* name)
        {
            // False makes the server create the atom if it does not exist yet; the VirtualDisplay
            // constructor relies on this.
            return XInternAtom (display, name, False);
        }

        std::string stringProperty (Display* display, Window window, const char* name)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;

            // The length counts 32-bit units, so up to 4096 bytes are read. Any type is accepted
            // because titles are stored as STRING or as UTF8_STRING. A missing property leaves
            // data null and gives an empty string.
            if (XGetWindowProperty (display, window, atom (display, name), 0, 1024, False, AnyPropertyType, &type, &format, &count, &remaining, &data) != Success
                || data == nullptr)
                return {};

            // Only with format 8 is count a number of bytes; other formats are not text and give
            // an empty string.
            std::string text (reinterpret_cast<const char*> (data), format == 8 ? count : 0);
            XFree (data);
            return text;
        }

        // The title as EWMH has it, else as JUCE alone writes it.
        std::string titleOf (Display* display, Window window)
        {
            const auto netName = stringProperty (display, window, "_NET_WM_NAME");
            return netName.empty() ? stringProperty (display, window, "WM_NAME") : netName;
        }

        /** Sends a 32-bit client message to the client that made the window. */
        void sendClientMessage (Display* display, Window window, const char* type, long firstWord)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = atom (display, type);
            event.xclient.format = 32;
            event.xclient.data.l[0] = firstWord;
            event.xclient.data.l[1] = CurrentTime;

            XSendEvent (display, window, False, NoEventMask, &event);
            // Xlib buffers requests, and without the flush the message could stay in this process
            // while the test waits for its effect.
            XFlush (display);
        }
    } // namespace

    std::string programUnderTest (const char* builtProgram)
    {
        const auto* installed = std::getenv ("QUILLORY_APP");
        // A variable that is set but empty counts as not set.
        return installed != nullptr && *installed != 0 ? installed : builtProgram;
    }

    // The path is also the child's argv[0], and a name without a slash is looked up in PATH, as
    // with "Xvfb". The file actions run in the child in the order they are added here, so an
    // inherited descriptor must be numbered above 2, or the standard streams opened afterwards
    // would replace it.
    pid_t spawn (const std::string& path,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment,
                 const std::vector<int>& inheritedFds,
                 const std::string& errorLogPath)
    {
        std::vector<std::string> argv { path };
        argv.insert (argv.end(), arguments.begin(), arguments.end());
        auto env = environmentWith (extraEnvironment);

        // These point into argv and env, neither of which may change before posix_spawnp has
        // returned.
        auto argvPointers = pointersTo (argv);
        auto envPointers = pointersTo (env);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);

        // Each descriptor keeps its number in the child, so a number passed as text in the
        // arguments refers to the same pipe there.
        for (auto fd : inheritedFds)
            posix_spawn_file_actions_adddup2 (&actions, fd, fd);

        // A child that outlives a killed test must not hold the test runner's pipes open.
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (errorLogPath.empty())
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

        pid_t pid = -1;
        const auto result = posix_spawnp (&pid, path.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
        posix_spawn_file_actions_destroy (&actions);

        // After a failure the value in pid is not to be relied on, so -1 is returned explicitly.
        return result == 0 ? pid : -1;
    }

    //==============================================================================
    VirtualDisplay::VirtualDisplay()
    {
        int fds[2];

        if (pipe (fds) != 0)
        {
            failure = "cannot make a pipe for Xvfb";
            return;
        }

        // With -displayfd the server picks a free display number itself, so tests running side by
        // side do not compete for one. The screen argument comes out as "1280x1024x24". With
        // -noreset the server keeps its state when its last client disconnects.
        serverPid = spawn ("Xvfb",
                           { "-displayfd", std::to_string (fds[1]), "-screen", "0", std::to_string (width) + "x" + std::to_string (height) + "x24", "-nolisten", "tcp", "-noreset" },
                           {},
                           { fds[1] });
        // The server has its own copy of the write end. If this one stayed open, a server that
        // died early would never show as end of file, and the read would last the full 20 seconds.
        close (fds[1]);

        if (serverPid <= 0)
        {
            close (fds[0]);
            failure = "Xvfb could not be started (apt-get install xvfb)";
            return;
        }

        number = readDisplayNumber (fds[0], std::chrono::seconds (20));
        close (fds[0]);

        // Returning still leaves a fully constructed object, so the destructor runs and stops the
        // server that serverPid names.
        if (number < 0)
        {
            failure = "Xvfb started but reported no display number";
            return;
        }

        // A window that vanishes between two requests is a test failure, not a reason for
        // Xlib's default handler to end the whole test program.
        XSetErrorHandler ([] (Display*, XErrorEvent*)
                          {
                              return 0;
                          });
        display = XOpenDisplay (name().c_str());

        if (display == nullptr)
        {
            failure = "cannot connect to Xvfb on " + name();
            return;
        }

        // A bare X server has no window manager, so nobody has created the window-manager
        // atoms yet; JUCE only takes part in WM_DELETE_WINDOW when they exist.
        for (auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_ICON" })
            atom (display, name);

        XSync (display, False);
    }

    VirtualDisplay::~VirtualDisplay()
    {
        // The connection goes before the server: Xlib treats a server lost under an open
        // connection as fatal and ends the program.
        if (display != nullptr)
            XCloseDisplay (display);

        if (serverPid > 0)
        {
            // Xvfb now and then lets a SIGTERM pass (seen once in a few dozen runs), so it is
            // given two seconds and then killed.
            kill (serverPid, SIGTERM);

            if (! waitUntil ([this]
                             {
                                 // This also reaps the server. Once it has succeeded the pid may
                                 // be given to another process, so no further signal is sent.
                                 return waitpid (serverPid, nullptr, WNOHANG) == serverPid;
                             },
                             std::chrono::seconds (2)))
            {
                kill (serverPid, SIGKILL);
                // Blocking is fine here, since a process cannot catch or ignore SIGKILL.
                waitpid (serverPid, nullptr, 0);
            }
        }
    }

    // Both size queries read from the open connection, so they may be called only while
    // isRunning() is true.
    int VirtualDisplay::screenWidth() const { return DisplayWidth (display, DefaultScreen (display)); }
    int VirtualDisplay::screenHeight() const { return DisplayHeight (display, DefaultScreen (display)); }

    //==============================================================================
    namespace
    {
        /** Viewable windows with the title (or a title beginning with it) among the children
            of `parent`, and, for a window manager's frames, among their children in turn. */
        void collectWindowsTitled (Display* display, Window parent, const std::string& title, bool prefixOnly, int depth, std::vector<WindowId>& found)
        {
            Window root = 0, grandParent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            // A window can vanish after its parent has listed it; its branch is then left out and
            // the search goes on.
            if (! XQueryTree (display, parent, &root, &grandParent, &children, &count))
                return;

            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};

                // Skipping an unmapped window skips everything inside it too, as nothing under it
                // can be viewable.
                if (! XGetWindowAttributes (display, children[i], &attributes) || attributes.map_state != IsViewable)
                    continue;

                const auto childTitle = titleOf (display, children[i]);

                // With the title "Notes", a window called "Notes 2" matches only as a prefix. A
                // match is not searched further, so a frame that carries the title is reported
                // instead of the window inside it.
                if (prefixOnly ? childTitle.rfind (title, 0) == 0 : childTitle == title)
                    found.push_back (children[i]);
                else if (depth > 0)
                    collectWindowsTitled (display, children[i], title, prefixOnly, depth - 1, found);
            }

            if (children != nullptr)
                XFree (children);
        }
    } // namespace

    std::vector<WindowId> findTopLevelWindows (XConnection display, const std::string& title)
    {
        std::vector<WindowId> result;
        // Depth 2 covers three levels: the root's children, their children, and one level more.
        collectWindowsTitled (display, DefaultRootWindow (display), title, false, 2, result);
        return result;
    }

    std::vector<WindowId> findTopLevelWindowsTitledFrom (XConnection display, const std::string& prefix)
    {
        std::vector<WindowId> result;
        collectWindowsTitled (display, DefaultRootWindow (display), prefix, true, 2, result);
        return result;
    }

    WindowGeometry geometryOf (XConnection display, WindowId window)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);

        int rootX = 0, rootY = 0;
        Window child = 0;
        // The attributes give a position relative to the parent, which may be a frame. Translating
        // the window's own origin gives root coordinates instead: a client at 4, 24 in a
        // borderless frame at 100, 50 is at 104, 74.
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &rootX, &rootY, &child);

        return { rootX, rootY, attributes.width, attributes.height };
    }

    void resizeWindow (XConnection display, WindowId window, int width, int height)
    {
        // This only sends the request; the new size may not be there yet when the function
        // returns.
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
        XFlush (display);
    }

    std::pair<long, long> iconSizeOf (XConnection display, WindowId window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // Reads two items from the start, because the property begins with the width and height
        // and the pixels follow.
        XGetWindowProperty (display, window, atom (display, "_NET_WM_ICON"), 0, 2, False, XA_CARDINAL, &type, &format, &count, &remaining, &data);

        if (data == nullptr)
            return { 0, 0 };

        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so reading
        // them as int would give wrong values.
        const auto* values = reinterpret_cast<const long*> (data);
        const std::pair<long, long> size { count > 0 ? values[0] : 0, count > 1 ? values[1] : 0 };
        XFree (data);
        return size;
    }

    WindowPixels captureWindow (XConnection display, WindowId window)
    {
        WindowPixels pixels;
        XWindowAttributes attributes {};

        if (! XGetWindowAttributes (display, window, &attributes))
            return pixels;

        // The server refuses this for a window that is not viewable or lies partly off the screen.
        // The result is then null, and the caller gets an empty picture of 0 by 0.
        auto* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return pixels;

        pixels.width = attributes.width;
        pixels.height = attributes.height;
        pixels.rgb.reserve ((size_t) (pixels.width * pixels.height));

        // Row by row, the order in which WindowPixels::at looks pixels up. The mask drops whatever
        // is above the 24 colour bits: 0xff336699 becomes 0x336699.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pixels.rgb.push_back ((unsigned int) (XGetPixel (image, x, y) & 0xffffff));

        XDestroyImage (image);
        return pixels;
    }

    WindowPixels readPicture (const std::string& path, int width)
    {
        WindowPixels picture;
        // The rgb output is bare bytes, three to a pixel, with no header, which is why the caller
        // has to supply the width.
        const auto command = "convert '" + path + "' -depth 8 rgb:- 2>/dev/null";
        auto* pipe = popen (command.c_str(), "r");

        if (pipe == nullptr || width <= 0)
            return picture;

        std::vector<unsigned char> bytes;
        unsigned char buffer[65536];

        for (size_t n; (n = fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            bytes.insert (bytes.end(), buffer, buffer + n);

        pclose (pipe);
        picture.width = width;
        // For a width of 20, 1200 bytes are 400 pixels and so 20 rows. If the conversion fails
        // there are no bytes, and the height is 0.
        picture.height = (int) (bytes.size() / 3 / (size_t) width);

        // The bytes 0x12, 0x34, 0x56 become 0x123456, the same form as captureWindow gives, so the
        // two can be compared.
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            picture.rgb.push_back ((unsigned int) (bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));

        return picture;
    }

    WindowId waitForSettledWindow (XConnection display, const std::string& title)
    {
        // The candidate and its last picture are kept from one look to the next; a window settles
        // only by matching both.
        WindowId candidate = 0;
        WindowPixels last;

        const bool settled = waitUntil ([&]
                                        {
                                            const auto found = findTopLevelWindows (display, title);

                                            if (found.size() != 1)
                                            {
                                                // Forgetting the candidate makes a window start over
                                                // with two fresh looks after a moment with no match
                                                // or several.
                                                candidate = 0;
                                                return false;
                                            }

                                            auto now = captureWindow (display, found.front());
                                            // A window not yet painted is black at every look, and
                                            // would otherwise pass as unchanged.
                                            const bool painted = std::any_of (now.rgb.begin(), now.rgb.end(), [] (unsigned int p)
                                                                              {
                                                                                  return p != 0;
                                                                              });
                                            // Compared before the two lines below overwrite the
                                            // previous look. At the first sight of a window the
                                            // candidate differs, so at least two looks are needed.
                                            const bool unchanged = painted && found.front() == candidate && now == last;

                                            candidate = found.front();
                                            last = std::move (now);

                                            if (! unchanged)
                                                nudge (display, candidate);

                                            return unchanged;
                                        });

        // After a timeout the candidate may still hold a window that never settled, so it is not
        // returned.
        return settled ? candidate : 0;
    }

    void focusWindow (XConnection display, WindowId window)
    {
        // If the window goes away, the focus falls back to the pointer's root, which inputFocusOf
        // reports as 0. A window that is not viewable cannot take the focus, and that error is
        // swallowed, so inputFocusOf is the way to check.
        XSetInputFocus (display, window, RevertToPointerRoot, CurrentTime);
        XFlush (display);
    }

    WindowId inputFocusOf (XConnection display)
    {
        Window focused = None;
        int revertTo = 0;
        XGetInputFocus (display, &focused, &revertTo);
        // None is already 0; PointerRoot is 1 and would otherwise look like a window's id.
        return focused == PointerRoot ? 0 : (WindowId) focused;
    }

    void sendCloseRequest (XConnection display, WindowId window)
    {
        // This is a request that the program may answer with a question or ignore, so the window
        // can still be there afterwards.
        sendClientMessage (display, window, "WM_PROTOCOLS", (long) atom (display, "WM_DELETE_WINDOW"));
    }

    void nudge (XConnection display, WindowId window)
    {
        sendClientMessage (display, window, "QUILLORY_TEST_NUDGE", 0);
    }

    //==============================================================================
    ChildProgram::ChildProgram (const std::string& path,
                                const std::vector<std::string>& arguments,
                                const std::vector<std::string>& extraEnvironment,
                                const std::string& errorLogPath)
        : pid (spawn (path, arguments, extraEnvironment, {}, errorLogPath))
    {
    }

    ChildProgram::~ChildProgram()
    {
        // Without a started child the pid is -1, which kill would take as every process it may
        // signal. A reaped pid may already belong to another process.
        if (pid > 0 && ! reaped)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool ChildProgram::hasEnded()
    {
        // waitpid gives 0 while the program runs and its pid once, when it has ended. Remembering
        // that in reaped keeps later calls true and the status intact. The check on pid matters
        // because waitpid with -1 would reap any child, the X server included.
        if (pid > 0 && ! reaped)
            reaped = waitpid (pid, &status, WNOHANG) == pid;

        return reaped;
    }

    int ChildProgram::exitStatus() const
    {
        // Does not look at the process itself: until hasEnded() or waitForExit() has seen the end,
        // the answer stays -1.
        return reaped && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    int ChildProgram::waitForExit (std::chrono::milliseconds timeout)
    {
        waitUntil ([this]
                   {
                       // A program that never started ends the wait at once instead of using up
                       // the timeout.
                       return pid <= 0 || hasEnded();
                   },
                   timeout);

        // The result of the wait is not needed, since a program still running gives -1 here. It is
        // not stopped at the timeout; that is left to the destructor.
        return exitStatus();
    }
} // namespace testsupport
