// The program's start-up on a virtual display of its own: from starting it to the first
// showing of the picture its window then keeps, and the peak memory it took on the way.
// scripts/measure-startup.sh runs it with no session bus and with a screen reader listening.

#include "VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
    /** A value in KiB from one of a process's /proc files ("VmHWM:" in status). */
    long kilobytesIn (pid_t pid, const char* file, const std::string& field)
    {
        std::ifstream in ("/proc/" + std::to_string (pid) + "/" + file);

        for (std::string line; std::getline (in, line);)
            if (line.rfind (field, 0) == 0)
                return std::stol (line.substr (field.size()));

        return 0;
    }

    /** When the one window titled Quillory first showed the picture it then kept for the
        settling time, or nothing if no such picture came.
    */
    std::optional<Clock::time_point> finalPictureShownAt (testsupport::XConnection display)
    {
        constexpr auto settlingTime = 300ms;
        const auto deadline = Clock::now() + 20s;

        testsupport::WindowId shown = 0;
        testsupport::WindowPixels picture;
        auto pictureSince = Clock::now();

        while (Clock::now() < deadline)
        {
            const auto windows = testsupport::findTopLevelWindows (display, "Quillory");

            if (windows.size() == 1)
            {
                auto now = testsupport::captureWindow (display, windows.front());
                const auto painted = std::any_of (now.rgb.begin(), now.rgb.end(), [] (unsigned int p)
                                                  {
                                                      return p != 0;
                                                  });

                if (windows.front() != shown || ! (now == picture))
                {
                    shown = windows.front();
                    picture = std::move (now);
                    pictureSince = Clock::now();
                }
                else if (painted && Clock::now() - pictureSince >= settlingTime)
                {
                    return pictureSince;
                }

                testsupport::nudge (display, shown);
            }

            std::this_thread::sleep_for (1ms);
        }

        return std::nullopt;
    }

    void startupToFinalPicture (benchmark::State& state)
    {
        testsupport::VirtualDisplay display;

        if (! display.isRunning())
        {
            state.SkipWithError (("no virtual display: " + display.failureReason()).c_str());
            return;
        }

        const auto program = testsupport::programUnderTest (QUILLORY_APP_PATH);
        long peakTotal = 0;
        long peakHighest = 0;
        long privateTotal = 0;

        for (auto _ : state)
        {
            const auto started = Clock::now();
            testsupport::ChildProgram app (program, {}, { "DISPLAY=" + display.name() });
            const auto shown = finalPictureShownAt (display.connection());

            if (! shown.has_value())
            {
                state.SkipWithError ("the program showed no settled window");
                return;
            }

            state.SetIterationTime (std::chrono::duration<double> (*shown - started).count());

            // A screen reader reads the window once it is shown; the peak includes that.
            std::this_thread::sleep_for (500ms);
            const auto peak = kilobytesIn (app.processId(), "status", "VmHWM:");
            peakTotal += peak;
            peakHighest = std::max (peakHighest, peak);

            // What the process has written itself; the rest of its resident memory is files
            // (its own and its libraries') that other processes can share.
            privateTotal += kilobytesIn (app.processId(), "smaps_rollup", "Private_Dirty:");

            kill (app.processId(), SIGTERM);
            app.waitForExit (10s);
        }

        state.counters["peak_KiB_mean"] = benchmark::Counter ((double) peakTotal / (double) state.iterations());
        state.counters["peak_KiB_max"] = benchmark::Counter ((double) peakHighest);
        state.counters["private_dirty_KiB_mean"] = benchmark::Counter ((double) privateTotal / (double) state.iterations());
    }
} // namespace

BENCHMARK (startupToFinalPicture)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);

BENCHMARK_MAIN();
