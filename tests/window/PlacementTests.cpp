// The program under the floating window managers people run, each on a display of its own:
// where the window opens, maximised and restored, and what it shows after a resize and an
// iconify. openbox runs with a dock that reserves the screen's bottom, fluxbox with its own
// toolbar, so that the work area is smaller than the screen.

#include "AppOnVirtualDisplay.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
    using Kind = testsupport::WindowManager::Kind;

    constexpr int panelWidth = 600, panelHeight = 300;
    constexpr unsigned int windowBackground = 0x323e44;
    constexpr int dockHeight = 48;
    constexpr int startsPerManager = 8;

    struct ManagerCase
    {
        const char* name;
        Kind kind;
        bool withDock;
    };

    void PrintTo (const ManagerCase& c, std::ostream* out) { *out << c.name; }

    /** The panel as it has always looked. */
    testsupport::WindowPixels goldenPanel()
    {
        return testsupport::readPicture (QUILLORY_MOUSE_RUN_GOLDEN, panelWidth);
    }

    /** Whether two colours are the same but for a shade or two in any channel: JUCE's
        anti-aliasing of a glyph's edge comes out that far apart when the window is painted in
        other pieces than the golden picture was (after a resize, maximised), while anything
        stale or missing differs by far more. */
    bool isTheSameShade (unsigned int a, unsigned int b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > 2)
                return false;

        return true;
    }

    /** Whether the window's pixel is what the panel centred on the window's background gives
        there. */
    bool isThePanelsPixel (const testsupport::WindowPixels& window, const testsupport::WindowPixels& panel, int x, int y)
    {
        const auto px = x - (window.width - panelWidth) / 2, py = y - (window.height - panelHeight) / 2;
        const auto inside = px >= 0 && px < panelWidth && py >= 0 && py < panelHeight;
        return isTheSameShade (window.at (x, y), inside ? panel.at (px, py) : windowBackground);
    }

    /** Whether `window` shows the panel whole at its centre, as `panel` pictures it, and only
        the window's background around it; a window smaller than the panel shows its middle. */
    bool showsThePanelCentred (const testsupport::WindowPixels& window, const testsupport::WindowPixels& panel)
    {
        if (window.width == 0 || panel.width != panelWidth || panel.height != panelHeight)
            return false;

        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
                if (! isThePanelsPixel (window, panel, x, y))
                    return false;

        return true;
    }

    /** Where the window's picture differs from the panel centred on the background. */
    std::string differencesFrom (const testsupport::WindowPixels& window, const testsupport::WindowPixels& panel)
    {
        int count = 0, minX = window.width, minY = window.height, maxX = -1, maxY = -1;

        for (int y = 0; y < window.height; ++y)
        {
            for (int x = 0; x < window.width; ++x)
            {
                if (! isThePanelsPixel (window, panel, x, y))
                {
                    ++count;
                    minX = std::min (minX, x);
                    minY = std::min (minY, y);
                    maxX = std::max (maxX, x);
                    maxY = std::max (maxY, y);
                }
            }
        }

        return std::to_string (count) + " pixels differ, within " + std::to_string (minX) + "," + std::to_string (minY) + " to " + std::to_string (maxX) + "," + std::to_string (maxY);
    }

    class UnderAManager : public testsupport::AppOnVirtualDisplay, public testing::WithParamInterface<ManagerCase>
    {
    protected:
        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();

            if (IsSkipped())
                return;

            const auto program = testsupport::WindowManager::programOf (GetParam().kind);

            if (! fs::exists (program))
                GTEST_SKIP() << program << " is not installed (./scripts/install-deps.sh)";

            scratch = fs::temp_directory_path() / ("quillory-placement-" + std::to_string (getpid()) + "-" + GetParam().name);
            fs::remove_all (scratch);
            fs::create_directories (scratch);

            // The dock is there before the manager, which takes it in as it starts, as it
            // takes in every window already mapped.
            if (GetParam().withDock)
                dock = std::make_unique<testsupport::BottomDock> (display.connection(), dockHeight);

            windowManager = std::make_unique<testsupport::WindowManager> (GetParam().kind, display, scratch.string());
            ASSERT_TRUE (windowManager->isRunning()) << program << " did not take the display; it wrote:\n"
                                                     << testsupport::readWholeFile (scratch / "window-manager.log");

            if (GetParam().withDock)
                ASSERT_TRUE (testsupport::waitUntil ([this]
                                                     {
                                                         return testsupport::workAreaOf (display).height == display.screenHeight() - dockHeight;
                                                     }))
                    << "the manager did not leave the dock's strut out of the work area: it is " << testsupport::workAreaOf (display).height << " high";

            panel = goldenPanel();
            ASSERT_EQ (panel.height, panelHeight) << "could not read " << QUILLORY_MOUSE_RUN_GOLDEN;
        }

        void TearDown() override
        {
            AppOnVirtualDisplay::TearDown();
            dock.reset();
            windowManager.reset();

            // What the manager's bus started for it (xfwm4's settings daemon) may still be
            // writing its settings there as its bus goes.
            testsupport::waitUntil ([this]
                                    {
                                        std::error_code error;
                                        fs::remove_all (scratch, error);
                                        return ! error;
                                    },
                                    10s);
        }

        void startAppOnDesktop()
        {
            ASSERT_NO_FATAL_FAILURE (startApp ({}, { "HOME=" + scratch.string(), "XDG_CONFIG_HOME=" + scratch.string() }));

            // Nothing of the panel is under the pointer, which would light it up.
            testsupport::movePointerTo (display.connection(), 0, 0);
        }

        testsupport::WindowGeometry client() const { return testsupport::geometryOf (display.connection(), mainWindow); }
        testsupport::WindowGeometry frame() const { return testsupport::frameOf (display.connection(), mainWindow); }

        /** The frame once the manager has framed the window and left it where it is for a
            while. */
        testsupport::WindowGeometry placedFrame()
        {
            testsupport::WindowGeometry last, now;

            waitForApp ([&]
                        {
                            last = now;
                            std::this_thread::sleep_for (300ms);
                            now = frame();
                            const auto framed = now.height > client().height;
                            return framed && now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height;
                        },
                        20s);

            return now;
        }

        bool waitForClientSize (int width, int height)
        {
            return waitForApp ([&]
                               {
                                   const auto g = client();
                                   return g.width == width && g.height == height;
                               },
                               20s);
        }

        /** Waits until the window shows the panel whole at its centre, only the background
            round it; the last picture is in `seen`. */
        bool waitForThePanelCentred (testsupport::WindowPixels& seen, const testsupport::WindowPixels& expectedPanel)
        {
            return waitForApp ([&]
                               {
                                   seen = testsupport::captureWindow (display.connection(), mainWindow);
                                   return showsThePanelCentred (seen, expectedPanel);
                               },
                               20s);
        }

        void expectThePanelCentred (const char* when)
        {
            testsupport::WindowPixels seen;
            EXPECT_TRUE (waitForThePanelCentred (seen, panel)) << "the window (" << seen.width << "x" << seen.height << ") does not show the panel whole " << when << ": " << differencesFrom (seen, panel);
        }

        fs::path scratch;
        std::unique_ptr<testsupport::WindowManager> windowManager;
        std::unique_ptr<testsupport::BottomDock> dock;
        testsupport::WindowPixels panel;
    };
} // namespace

TEST_P (UnderAManager, EveryStartOpensWithTheFrameCentredInTheWorkArea)
{
    for (int start = 1; start <= startsPerManager; ++start)
    {
        ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());

        const auto placed = placedFrame();
        const auto area = testsupport::workAreaOf (display);
        const auto window = client();
        const auto offsetX = (placed.x + placed.width / 2.0) - (area.x + area.width / 2.0);
        const auto offsetY = (placed.y + placed.height / 2.0) - (area.y + area.height / 2.0);

        std::cout << GetParam().name << " start " << start << ": client at " << window.x << "," << window.y
                  << ", frame centre " << offsetX << ", " << offsetY << " from the work area's\n";

        EXPECT_EQ (window.width, panelWidth);
        EXPECT_EQ (window.height, panelHeight);
        EXPECT_LE (std::abs (offsetX), 2.0) << "start " << start << ": the frame is not centred across the work area";
        EXPECT_LE (std::abs (offsetY), 2.0) << "start " << start << ": the frame is not centred down the work area";

        closeAppExpectingStatusZero();
        expectNoFaultReportedIn (errorLog);
    }
}

TEST_P (UnderAManager, MaximisedItShowsThePanelCentredAndRestoredItIsBackWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());
    const auto before = placedFrame();

    testsupport::setMaximised (display.connection(), mainWindow, true);
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 return client().width > 1000;
                             },
                             20s))
        << "the window was not maximised";
    expectThePanelCentred ("maximised");

    testsupport::setMaximised (display.connection(), mainWindow, false);
    EXPECT_TRUE (waitForApp ([&]
                             {
                                 const auto f = frame();
                                 return f.x == before.x && f.y == before.y && f.width == before.width && f.height == before.height;
                             },
                             20s))
        << "the restored window is not back where it was";
    expectThePanelCentred ("once restored");
    closeAppExpectingStatusZero();
}

// The picture after each step is the panel's own, whole, at the size the window has: nothing
// of an earlier size is left in it.
TEST_P (UnderAManager, AfterAResizeAndAnIconifyItShowsThePanelWholeAtItsSize)
{
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());
    placedFrame();

    testsupport::resizeWindow (display.connection(), mainWindow, 400, 200);
    ASSERT_TRUE (waitForClientSize (400, 200)) << "the manager did not resize the window to 400x200";
    expectThePanelCentred ("at 400x200");

    testsupport::resizeWindow (display.connection(), mainWindow, panelWidth, panelHeight);
    ASSERT_TRUE (waitForClientSize (panelWidth, panelHeight)) << "the manager did not resize the window back to 600x300";
    expectThePanelCentred ("back at 600x300");

    testsupport::iconify (display.connection(), mainWindow);
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 return ! testsupport::isViewable (display.connection(), mainWindow);
                             },
                             20s))
        << "the window was not iconified";

    testsupport::activate (display.connection(), mainWindow);
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 return testsupport::isViewable (display.connection(), mainWindow);
                             },
                             20s))
        << "the window did not come back";
    EXPECT_TRUE (waitForClientSize (panelWidth, panelHeight)) << "the window came back at another size";
    expectThePanelCentred ("after the iconify");
    closeAppExpectingStatusZero();
}

INSTANTIATE_TEST_SUITE_P (Managers,
                          UnderAManager,
                          testing::Values (ManagerCase { "openboxWithADock", Kind::openbox, true },
                                           ManagerCase { "xfwm4", Kind::xfwm4, false },
                                           ManagerCase { "kwin_x11", Kind::kwin, false },
                                           ManagerCase { "fluxbox", Kind::fluxbox, false }),
                          [] (const testing::TestParamInfo<ManagerCase>& testCase)
                          {
                              return std::string (testCase.param.name);
                          });
