// Starts one program on the X display in $DISPLAY and watches its window as a person would
// see it: when it was first mapped, when it first showed a picture, when it first showed the
// picture it then kept, and then how often its threads wake and how much CPU they take while
// nothing happens, first with the pointer away from the window and then with the pointer
// resting on a control. Prints one "name=value" line per figure; scripts/measure-idle.sh runs
// it for each program it compares and makes the table.
//
//   quillory_window_probe --title TITLE [--title-prefix] [--point X,Y] [--idle SECONDS]
//                         [--hover-wait SECONDS] [--settle MS] [--picture FILE]
//                         -- PROGRAM [ARGUMENTS...]
//
// --point is in the window's client area; a negative coordinate counts from the right or
// bottom edge. --idle 0 leaves out both idle measurements. --picture writes the final picture
// to FILE as a binary PPM, so that two runs' pictures can be compared byte for byte.
//
// The window counts as unpainted from its mapping until the final picture first shows: a
// window manager that resizes a window not yet painted exposes its background in part, a
// picture of more than one colour that is still no picture of the program's. A picture that
// stays the same for the settling time (3 s) is taken as the final one; final_picture_kept
// says whether the window still showed it after the idle measurement (or 3 s later).

#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
    struct Options
    {
        std::string title;
        bool titleIsPrefix = false;
        int pointX = 0, pointY = 0;
        bool hasPoint = false;
        double idleSeconds = 10.0;
        double hoverWaitSeconds = 3.0;
        std::chrono::milliseconds settlingTime { 3000 };
        std::string picturePath;
        std::string program;
        std::vector<std::string> arguments;
    };

    [[noreturn]] void usage (const std::string& problem)
    {
        std::cerr << "quillory_window_probe: " << problem << "\n"
                  << "usage: quillory_window_probe --title TITLE [--title-prefix] [--point X,Y] [--idle SECONDS]\n"
                  << "                             [--hover-wait SECONDS] [--settle MS] [--picture FILE]\n"
                  << "                             -- PROGRAM [ARGUMENTS...]\n";
        std::exit (2);
    }

    Options parseOptions (int argc, char** argv)
    {
        Options options;
        int i = 1;

        auto valueOf = [&] (const std::string& name) -> std::string
        {
            if (i + 1 >= argc)
                usage (name + " needs a value");

            return argv[++i];
        };

        for (; i < argc; ++i)
        {
            const std::string arg (argv[i]);

            if (arg == "--")
            {
                ++i;
                break;
            }

            if (arg == "--title")
            {
                options.title = valueOf (arg);
            }
            else if (arg == "--title-prefix")
            {
                options.titleIsPrefix = true;
            }
            else if (arg == "--point")
            {
                const auto value = valueOf (arg);
                const auto comma = value.find (',');

                if (comma == std::string::npos)
                    usage ("--point takes X,Y");

                options.pointX = std::stoi (value.substr (0, comma));
                options.pointY = std::stoi (value.substr (comma + 1));
                options.hasPoint = true;
            }
            else if (arg == "--idle")
            {
                options.idleSeconds = std::stod (valueOf (arg));
            }
            else if (arg == "--hover-wait")
            {
                options.hoverWaitSeconds = std::stod (valueOf (arg));
            }
            else if (arg == "--picture")
            {
                options.picturePath = valueOf (arg);
            }
            else if (arg == "--settle")
            {
                options.settlingTime = std::chrono::milliseconds (std::stoi (valueOf (arg)));
            }
            else
            {
                usage ("unknown option " + arg);
            }
        }

        if (i >= argc)
            usage ("no program given");

        if (options.title.empty())
            usage ("no --title given");

        options.program = argv[i];

        for (++i; i < argc; ++i)
            options.arguments.emplace_back (argv[i]);

        return options;
    }

    std::vector<testsupport::WindowId> findWindows (Display* display, const Options& options)
    {
        return options.titleIsPrefix ? testsupport::findTopLevelWindowsTitledFrom (display, options.title)
                                     : testsupport::findTopLevelWindows (display, options.title);
    }

    bool writePicture (const testsupport::WindowPixels& picture, const std::string& path)
    {
        std::ofstream out (path, std::ios::binary);
        out << "P6\n"
            << picture.width << " " << picture.height << "\n255\n";

        for (auto p : picture.rgb)
        {
            const char rgb[] { (char) ((p >> 16) & 0xff), (char) ((p >> 8) & 0xff), (char) (p & 0xff) };
            out.write (rgb, sizeof (rgb));
        }

        return (bool) out;
    }

    /** Viewable override-redirect windows on the root: tooltips and menus. */
    int countPopups (Display* display)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        int popups = 0;

        if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
            return 0;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable && attributes.override_redirect)
                ++popups;
        }

        if (children != nullptr)
            XFree (children);

        return popups;
    }

    /** A picture of one colour all over is a window that has not been painted yet: black
        where it has no background, or the background colour the toolkit gave it. */
    bool isPainted (const testsupport::WindowPixels& picture)
    {
        return ! picture.rgb.empty()
               && std::any_of (picture.rgb.begin(), picture.rgb.end(), [&] (unsigned int p)
                               {
                                   return p != picture.rgb.front();
                               });
    }

    double millisecondsBetween (Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli> (to - from).count();
    }

    /** Context switches and CPU time of one thread. */
    struct ThreadCounters
    {
        long long contextSwitches = 0;
        long long cpuNanoseconds = 0;
    };

    /** Each thread's counters, by thread id. */
    std::map<std::string, ThreadCounters> countersOf (pid_t pid)
    {
        std::map<std::string, ThreadCounters> threads;
        const auto taskFolder = "/proc/" + std::to_string (pid) + "/task";
        auto* folder = opendir (taskFolder.c_str());

        if (folder == nullptr)
            return threads;

        while (auto* entry = readdir (folder))
        {
            if (entry->d_name[0] == '.')
                continue;

            const auto task = taskFolder + "/" + entry->d_name;
            auto& counters = threads[entry->d_name];
            std::ifstream status (task + "/status");

            for (std::string line; std::getline (status, line);)
                if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                    counters.contextSwitches += std::stoll (line.substr (line.find (':') + 1));

            // The first field is the time the thread has run on a CPU, in nanoseconds.
            std::ifstream schedstat (task + "/schedstat");
            schedstat >> counters.cpuNanoseconds;
        }

        closedir (folder);
        return threads;
    }

    long kilobytesIn (pid_t pid, const std::string& field)
    {
        std::ifstream in ("/proc/" + std::to_string (pid) + "/status");

        for (std::string line; std::getline (in, line);)
            if (line.rfind (field, 0) == 0)
                return std::stol (line.substr (field.size()));

        return 0;
    }

    /** Context switches a second and CPU per cent over all threads, over `seconds`. A thread
        that ends meanwhile takes its counts with it, so those are printed too. */
    void measureIdle (pid_t pid, double seconds, const std::string& prefix)
    {
        const auto before = countersOf (pid);
        const auto started = Clock::now();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        const auto after = countersOf (pid);
        const auto elapsed = std::chrono::duration<double> (Clock::now() - started).count();

        long long switches = 0, cpu = 0;
        int startedThreads = 0, endedThreads = 0;

        for (const auto& [thread, counters] : after)
        {
            const auto earlier = before.find (thread);
            const auto from = earlier != before.end() ? earlier->second : ThreadCounters {};
            switches += counters.contextSwitches - from.contextSwitches;
            cpu += counters.cpuNanoseconds - from.cpuNanoseconds;
            startedThreads += earlier == before.end() ? 1 : 0;
        }

        for (const auto& entry : before)
            endedThreads += after.count (entry.first) == 0 ? 1 : 0;

        std::printf ("%s_wakeups_per_s=%.1f\n", prefix.c_str(), (double) switches / elapsed);
        std::printf ("%s_cpu_percent=%.2f\n", prefix.c_str(), (double) cpu / (elapsed * 1.0e7));
        std::printf ("%s_threads=%zu\n", prefix.c_str(), after.size());
        std::printf ("%s_threads_started=%d\n", prefix.c_str(), startedThreads);
        std::printf ("%s_threads_ended=%d\n", prefix.c_str(), endedThreads);
    }
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::cerr << "quillory_window_probe: cannot open the display in $DISPLAY\n";
        return 1;
    }

    // A window can go between finding it and looking at it; that look simply finds nothing.
    XSetErrorHandler ([] (Display*, XErrorEvent*)
                      {
                          return 0;
                      });

    const auto screen = DefaultScreen (display);
    const auto root = DefaultRootWindow (display);

    // The pointer waits in a corner, away from where any window opens.
    XWarpPointer (display, 0, root, 0, 0, 0, 0, DisplayWidth (display, screen) - 1, DisplayHeight (display, screen) - 1);
    XSync (display, False);

    const auto started = Clock::now();
    testsupport::ChildProgram app (options.program, options.arguments, {});

    if (! app.started())
    {
        std::cerr << "quillory_window_probe: cannot start " << options.program << "\n";
        return 1;
    }

    std::optional<Clock::time_point> mapped, firstPicture, finalPicture;
    Window shown = 0;
    testsupport::WindowPixels picture;
    auto pictureSince = started;
    const auto deadline = started + 60s;

    while (! finalPicture.has_value() && Clock::now() < deadline && ! app.hasEnded())
    {
        const auto windows = findWindows (display, options);
        const auto now = Clock::now();

        if (! windows.empty() && ! mapped.has_value())
            mapped = now;

        if (windows.size() == 1)
        {
            auto look = testsupport::captureWindow (display, windows.front());
            const bool painted = isPainted (look);

            if (painted && ! firstPicture.has_value())
                firstPicture = now;

            if (windows.front() != shown || ! (look == picture))
            {
                shown = windows.front();
                picture = std::move (look);
                pictureSince = now;
            }
            else if (painted && now - pictureSince >= options.settlingTime)
            {
                finalPicture = pictureSince;
            }

            // A bare virtual display sends no events; without one now and then JUCE can
            // leave an event that Xlib has already queued unread (see VirtualDisplay.h).
            testsupport::nudge (display, shown);
        }

        std::this_thread::sleep_for (2ms);
    }

    int status = 0;

    if (! finalPicture.has_value())
    {
        std::cerr << "quillory_window_probe: " << options.program << " showed no settled window\n";
        status = 1;
    }
    else
    {
        std::printf ("mapped_ms=%.1f\n", millisecondsBetween (started, *mapped));
        std::printf ("first_picture_ms=%.1f\n", millisecondsBetween (started, *firstPicture));
        std::printf ("final_picture_ms=%.1f\n", millisecondsBetween (started, *finalPicture));
        std::printf ("unpainted_ms=%.1f\n", millisecondsBetween (*mapped, *finalPicture));
        std::fflush (stdout);

        if (! options.picturePath.empty() && ! writePicture (picture, options.picturePath))
        {
            std::cerr << "quillory_window_probe: cannot write " << options.picturePath << "\n";
            status = 1;
        }

        if (options.idleSeconds > 0)
        {
            // Whatever start-up left to do after the picture settled is done by now.
            std::this_thread::sleep_for (1s);
            measureIdle (app.processId(), options.idleSeconds, "idle");
            std::printf ("final_picture_kept=%d\n", testsupport::captureWindow (display, shown) == picture ? 1 : 0);

            const auto popupsBefore = countPopups (display);
            const auto area = testsupport::geometryOf (display, shown);
            const auto x = options.pointX < 0 ? area.width + options.pointX : options.pointX;
            const auto y = options.pointY < 0 ? area.height + options.pointY : options.pointY;
            XWarpPointer (display, 0, root, 0, 0, 0, 0, area.x + (options.hasPoint ? x : area.width / 2), area.y + (options.hasPoint ? y : area.height / 2));
            XSync (display, False);

            std::this_thread::sleep_for (std::chrono::duration<double> (options.hoverWaitSeconds));
            std::printf ("tooltip_shown=%d\n", countPopups (display) > popupsBefore ? 1 : 0);
            measureIdle (app.processId(), options.idleSeconds, "hover");
        }
        else
        {
            std::this_thread::sleep_for (3s);
            std::printf ("final_picture_kept=%d\n", testsupport::captureWindow (display, shown) == picture ? 1 : 0);
        }

        std::printf ("peak_kib=%ld\n", kilobytesIn (app.processId(), "VmHWM:"));
    }

    kill (app.processId(), SIGTERM);

    if (app.waitForExit (5s) < 0 && ! app.hasEnded())
    {
        kill (app.processId(), SIGKILL);
        app.waitForExit (5s);
    }

    XCloseDisplay (display);
    return status;
}
