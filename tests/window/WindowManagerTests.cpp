// The program under the window managers and scales that users run: a floating manager
// (openbox) and a tiling one (i3), a maximised window, and desktops that set a scale.

#include "AppOnVirtualDisplay.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
    // The panel's controls, in panel coordinates.
    struct PanelPoint
    {
        int x, y;
    };

    // Offsets are from the panel's top left corner at scale 1. A click adds the window's place on
    // the screen, any margin round a centred panel, and the desktop's scale where there is one.
    constexpr PanelPoint helpButton { 544, 168 };
    constexpr PanelPoint createButton { 72, 173 };
    constexpr int panelWidth = 600, panelHeight = 300;
    // Compared with whole pixels for equality, so a blended or slightly different shade counts as
    // something drawn.
    constexpr unsigned int windowBackground = 0x323e44;

    // Fixture for one program on one virtual display with a scratch directory of its own. A test
    // starts the window manager first and the program second, so that the window is placed by a
    // manager already in charge. The checks below then work on mainWindow through the display's
    // connection.
    class OnADesktop : public testsupport::AppOnVirtualDisplay
    {
    protected:
        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();
            // The process id keeps parallel runs apart. In a parameterised test the name holds a
            // slash, as in "SizeTheWindowAndPutClicksOnTheirControls/case0", so the path has one
            // level more and needs create_directories to make both.
            scratch = fs::temp_directory_path() / ("quillory-desktop-" + std::to_string (getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all (scratch);
            fs::create_directories (scratch);
        }

        void TearDown() override
        {
            // The directory goes last because the window manager and the program were both given
            // it. The reset does nothing in a test that started no manager.
            AppOnVirtualDisplay::TearDown();
            windowManager.reset();
            fs::remove_all (scratch);
        }

        void startWindowManager (testsupport::WindowManager::Kind kind)
        {
            // Kinds other than openbox fall to i3 here, so a new kind needs its own branch. The
            // path serves the check for the file and the messages; the manager itself is started
            // from the kind.
            const auto program = kind == testsupport::WindowManager::Kind::openbox ? "/usr/bin/openbox" : "/usr/bin/i3";

            if (! fs::exists (program))
                GTEST_SKIP() << program << " is not installed";

            windowManager = std::make_unique<testsupport::WindowManager> (kind, display, scratch.string());
            // A failed assertion returns from this method alone, which is why the tests wrap the
            // call in ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_TRUE (windowManager->isRunning()) << program << " did not take the display";
        }

        void startAppOnDesktop()
        {
            // Both variables point into the scratch directory, so settings looked up through them
            // are not those of the user running the tests.
            ASSERT_NO_FATAL_FAILURE (startApp ({}, { "HOME=" + scratch.string(), "XDG_CONFIG_HOME=" + scratch.string() }));
        }

        // Asks the server anew at each call, so two calls may differ while the manager is still
        // moving the window. Keep a copy where several values must belong together.
        testsupport::WindowGeometry geometry() const { return testsupport::geometryOf (display.connection(), mainWindow); }

        void xdotool (const std::vector<std::string>& arguments)
        {
            // DISPLAY sends the input to the virtual display and not to the desktop the tests are
            // run from.
            testsupport::ChildProgram tool ("xdotool", arguments, { "DISPLAY=" + display.name() });
            ASSERT_EQ (tool.waitForExit (10s), 0) << "xdotool failed";
        }

        void clickOnScreenAt (int x, int y)
        {
            xdotool ({ "mousemove", std::to_string (x), std::to_string (y), "click", "1" });
        }

        /** The window's picture once the panel is drawn at its centre (or the wait is
            over), the pointer off the panel. */
        testsupport::WindowPixels pictureWithThePanelCentred()
        {
            // Two pixels in from the window's corner is still inside the window but outside a
            // centred panel, so no control is drawn as hovered in the picture.
            xdotool ({ "mousemove", std::to_string (geometry().x + 2), std::to_string (geometry().y + 2) });
            // Declared outside the wait so that the last capture outlives it. The wait's result is
            // dropped: after a timeout the caller's checks judge that last picture and say what is
            // wrong with it.
            testsupport::WindowPixels pixels;

            waitForApp ([&]
                        {
                            pixels = testsupport::captureWindow (display.connection(), mainWindow);
                            // For a picture of 1920 by 1080, left is 660 and top 390. The probes
                            // are then the black corner at (660, 390), background just left of it
                            // at (659, 390), and the opposite black corner at (1259, 689). Testing
                            // left and top first keeps the probes inside the picture while the
                            // window is still no larger than the panel.
                            const auto left = (pixels.width - panelWidth) / 2, top = (pixels.height - panelHeight) / 2;
                            return left > 0 && top > 0 && pixels.at (left, top) == 0u && pixels.at (left - 1, top) == windowBackground
                                   && pixels.at (left + panelWidth - 1, top + panelHeight - 1) == 0u;
                        });

            return pixels;
        }

        /** Expects the panel drawn whole, centred, and nothing but the window's background
            around it, nothing stale. */
        void expectPanelCentredOnTheBackground (const testsupport::WindowPixels& pixels)
        {
            ASSERT_GT (pixels.width, panelWidth);
            ASSERT_GT (pixels.height, panelHeight);
            const auto left = (pixels.width - panelWidth) / 2, top = (pixels.height - panelHeight) / 2;
            // Pixels are counted and judged after the loop, so a wrong picture gives up to three
            // messages and not one for each pixel.
            int outsideNotBackground = 0, insideBackground = 0, insideBlack = 0;

            for (int y = 0; y < pixels.height; ++y)
            {
                for (int x = 0; x < pixels.width; ++x)
                {
                    // The far edges are excluded: with left at 660 the panel covers columns 660 to
                    // 1259, which is 600 of them. The division matches the one used while waiting
                    // for the picture, so both agree on an odd margin.
                    const auto inside = x >= left && x < left + panelWidth && y >= top && y < top + panelHeight;
                    const auto pixel = pixels.at (x, y);

                    outsideNotBackground += ! inside && pixel != windowBackground ? 1 : 0;
                    // This relies on the panel using the window's background colour nowhere within
                    // its own bounds.
                    insideBackground += inside && pixel == windowBackground ? 1 : 0;
                    insideBlack += inside && pixel == 0 ? 1 : 0;
                }
            }

            EXPECT_EQ (outsideNotBackground, 0) << "something besides the window's background is drawn around the panel";
            EXPECT_EQ (insideBackground, 0) << "the panel is not drawn in full at the window's centre";
            // More than 90000 of the panel's 180000 pixels must be black. Without this, a plain
            // fill in some third colour would pass the two counts above.
            EXPECT_GT (insideBlack, panelWidth * panelHeight / 2) << "no panel at the window's centre";
        }

        /** Over a quiet second the window is neither configured nor changed, and the
            program uses next to no CPU: no resize loop goes on. */
        void expectIdle()
        {
            // The manager's own last steps (its state and frame properties) come first; a
            // loop never grants this calm, and then shows in the second measured.
            testsupport::waitUntil ([this]
                                    {
                                        return testsupport::changesOfWindowDuring (display.connection(), mainWindow, 300ms) == 0;
                                    },
                                    10s);

            // The two CPU readings enclose the watch for changes, so both measurements cover the
            // same second. CPU time accumulates over the process's life, hence the difference; 250
            // ms of it in one second is a quarter of a core.
            const auto cpuBefore = testsupport::cpuTimeOf (app->processId());
            const auto changes = testsupport::changesOfWindowDuring (display.connection(), mainWindow, 1s);
            const auto cpu = testsupport::cpuTimeOf (app->processId()) - cpuBefore;

            // A resize loop kept the program at a quarter to a half of a core; idle, a
            // sanitizer build on a busy machine stays well under a quarter.
            EXPECT_EQ (changes, 0) << "the window was configured or changed while nothing happened";
            EXPECT_LT (cpu, 250ms) << "the program was busy while nothing happened";
        }

        // Expects mainWindow to be the program's sole window on entry, since another one would be
        // taken for the message box. It works at scale 1 and, when it passes, leaves the program
        // with its main window alone, so a test can go on from there.
        void expectMessageBoxFloatingOverTheWindowAndTakingReturn()
        {
            const auto window = geometry();
            // The halved difference is the margin round the centred panel, zero when the window
            // has the panel's size. In a tile of 1920 by 1080 at the screen's origin, Help is
            // clicked at 660 + 544 = 1204 across and 390 + 168 = 558 down.
            clickOnScreenAt (window.x + (window.width - panelWidth) / 2 + helpButton.x, window.y + (window.height - panelHeight) / 2 + helpButton.y);

            testsupport::WindowId box = 0;
            ASSERT_TRUE (waitForApp ([&]
                                     {
                                         for (auto w : windows())
                                             if (w != mainWindow)
                                                 box = w;
                                         return box != 0;
                                     }))
                << "Help showed no message box";

            // Window managers go by these two properties when they decide to float a window and
            // over which one. The comparison is with a list of one, so an additional type fails it
            // too.
            EXPECT_EQ (testsupport::windowTypesOf (display.connection(), box), std::vector<std::string> { "_NET_WM_WINDOW_TYPE_DIALOG" });
            EXPECT_EQ (testsupport::transientForOf (display.connection(), box), mainWindow);

            // Where the manager has placed it once it has stopped moving.
            testsupport::WindowGeometry placed;
            waitForApp ([&]
                        {
                            // Each pass compares its reading with that of the pass before, at
                            // least 200 ms older, so the wait ends when the box has stayed put for
                            // that long.
                            const auto last = placed;
                            placed = testsupport::geometryOf (display.connection(), box);
                            std::this_thread::sleep_for (200ms);
                            return placed.x == last.x && placed.y == last.y && placed.width == last.width;
                        });

            // On a screen 1080 high the limit is 810, which a full-height tile exceeds.
            EXPECT_LT (placed.height, display.screenHeight() * 3 / 4) << "the message box was tiled, not floated";
            EXPECT_NEAR (placed.x + placed.width / 2, window.x + window.width / 2, 20) << "not centred over the window";
            EXPECT_NEAR (placed.y + placed.height / 2, window.y + window.height / 2, 40) << "not centred over the window";

            // xdotool sends the key to whichever window has the focus, so the box is given it
            // explicitly and the check does not hang on the manager's focus policy.
            testsupport::focusWindow (display.connection(), box);
            xdotool ({ "key", "Return" });
            EXPECT_TRUE (waitForApp ([this]
                                     {
                                         return windows().size() == 1;
                                     }))
                << "Return did not close the message box";
        }

        void closeThroughTheWindowManager()
        {
            // Goes through the manager, so one must be running, and the program ends by its own
            // handling of the request. The main window is gone afterwards, which makes this a
            // test's last step.
            testsupport::askWindowManagerToClose (display.connection(), mainWindow);
            EXPECT_TRUE (waitForApp ([this]
                                     {
                                         return app->hasEnded();
                                     }))
                << "the program did not end when the window manager closed its window";
            EXPECT_EQ (app->exitStatus(), 0);
        }

        fs::path scratch;
        std::unique_ptr<testsupport::WindowManager> windowManager;
    };

    using Kind = testsupport::WindowManager::Kind;
} // namespace

TEST_F (OnADesktop, UnderAFloatingManagerItOpensCentredAndItsMessageBoxFloatsOverIt)
{
    ASSERT_NO_FATAL_FAILURE (startWindowManager (Kind::openbox));
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());

    const auto area = testsupport::workAreaOf (display);
    const auto window = geometry();
    const auto frame = testsupport::frameOf (display.connection(), mainWindow);
    EXPECT_EQ (window.width, panelWidth);
    EXPECT_EQ (window.height, panelHeight);
    // A frame taller than the window proves that the manager decorated it. The centring checks
    // below therefore measure the decorated frame and not the bare window.
    EXPECT_GT (frame.height, window.height) << "openbox put no frame round the window";
    // Dividing by 2.0 keeps the half pixel of an odd size: a frame 601 wide at 0 has its centre at
    // 300.5.
    EXPECT_NEAR (frame.x + frame.width / 2.0, area.x + area.width / 2.0, 2.0) << "the frame is not centred in the work area";
    EXPECT_NEAR (frame.y + frame.height / 2.0, area.y + area.height / 2.0, 2.0) << "the frame is not centred in the work area";

    expectIdle();
    expectMessageBoxFloatingOverTheWindowAndTakingReturn();
    closeThroughTheWindowManager();
}

TEST_F (OnADesktop, MaximisedItCentresThePanelAndRestoredItIsBackWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE (startWindowManager (Kind::openbox));
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());
    const auto before = geometry();

    testsupport::setMaximised (display.connection(), mainWindow, true);
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 return geometry().width > 1000;
                             }))
        << "the window was not maximised";
    expectPanelCentredOnTheBackground (pictureWithThePanelCentred());
    expectIdle();

    testsupport::setMaximised (display.connection(), mainWindow, false);
    EXPECT_TRUE (waitForApp ([&]
                             {
                                 // One reading serves the four comparisons, as the manager may
                                 // restore place and size in separate steps.
                                 const auto g = geometry();
                                 return g.x == before.x && g.y == before.y && g.width == before.width && g.height == before.height;
                             }))
        << "the restored window is not back where it was";
    expectIdle();
    closeThroughTheWindowManager();
}

TEST_F (OnADesktop, UnderATilingManagerItTakesItsTileAndStaysIdle)
{
    ASSERT_NO_FATAL_FAILURE (startWindowManager (Kind::i3));
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());

    // i3 tiles the window to fill the screen.
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 return geometry().width > 1000 && geometry().height > 900;
                             }))
        << "i3 did not tile the window";
    const auto tile = geometry();
    expectPanelCentredOnTheBackground (pictureWithThePanelCentred());
    expectIdle();

    // Read after the idle check, this shows that the program kept its tile and did not go back to
    // its own 600 by 300.
    const auto after = geometry();
    EXPECT_EQ (after.width, tile.width);
    EXPECT_EQ (after.height, tile.height);

    expectMessageBoxFloatingOverTheWindowAndTakingReturn();
    expectIdle();
    closeThroughTheWindowManager();
}

namespace
{
    // One desktop's settings and the scale expected from them. The scale is not handed to the
    // program; it serves the test's arithmetic alone.
    struct ScaleCase
    {
        const char* description;
        std::string resources; // X resources, as xrdb sets them
        std::vector<testsupport::XSettingsManager::Setting> xsettings;
        double scale;
    };

    // GoogleTest prints a parameter through this operator, found because it stands in the same
    // namespace as the type.
    std::ostream& operator<< (std::ostream& out, const ScaleCase& c) { return out << c.description; }

    class DesktopScales : public OnADesktop, public testing::WithParamInterface<ScaleCase>
    {
    };
} // namespace

TEST_P (DesktopScales, SizeTheWindowAndPutClicksOnTheirControls)
{
    const auto& c = GetParam();

    // The resources and XSETTINGS are in place before the program starts, so it finds them when it
    // first works out its scale.
    if (! c.resources.empty())
        testsupport::setXResources (display.connection(), c.resources);

    // Held until the end of the test body so that the settings keep their owner while the program
    // runs.
    const auto settings = c.xsettings.empty() ? nullptr : std::make_unique<testsupport::XSettingsManager> (display.connection(), c.xsettings);

    // JUCE takes an integer scale only from a desktop whose manager gives a work area.
    ASSERT_NO_FATAL_FAILURE (startWindowManager (Kind::openbox));
    ASSERT_NO_FATAL_FAILURE (startAppOnDesktop());

    // The window has the scaled panel's size, so a control's place needs no margin, just the
    // factor. At 1.25 the window is 750 by 375, and Create, at (72, 173), is clicked at (90, 216),
    // the fraction of 216.25 being cut off.
    const auto window = geometry();
    EXPECT_EQ (window.width, (int) (panelWidth * c.scale));
    EXPECT_EQ (window.height, (int) (panelHeight * c.scale));

    // Placed in the server's pixels, the frame is centred at any scale, a fractional one too.
    const auto area = testsupport::workAreaOf (display);
    const auto frame = testsupport::frameOf (display.connection(), mainWindow);
    EXPECT_NEAR (frame.x + frame.width / 2.0, area.x + area.width / 2.0, 2.0) << "the frame is not centred in the work area";
    EXPECT_NEAR (frame.y + frame.height / 2.0, area.y + area.height / 2.0, 2.0) << "the frame is not centred in the work area";

    // Create without a folder answers with a message box: the click reached Create.
    clickOnScreenAt (window.x + (int) (createButton.x * c.scale), window.y + (int) (createButton.y * c.scale));
    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return windows().size() == 2;
                             }))
        << "the click at the scaled place of Create did not reach it";

    closeAppExpectingStatusZero();
}

// A DPI divides by 96 to give the scale, and XSETTINGS carries it in 1024ths. The second case also
// sets a resource of 96, which alone would mean 1, so 1.25 shows that the XSETTINGS value wins. In
// the third, the factor of 2 and 192 / 96 state the same scale, and the result must be 2 and not
// their product.
INSTANTIATE_TEST_SUITE_P (Window,
                          DesktopScales,
                          testing::Values (ScaleCase { "Xft.dpi 144 gives 1.5", "Xft.dpi:\t144\n", {}, 1.5 },
                                           ScaleCase { "Xft/DPI 120 in XSETTINGS gives 1.25", "Xft.dpi:\t96\n", { { "Xft/DPI", 120 * 1024 } }, 1.25 },
                                           ScaleCase { "an integer scale of 2 is taken as it is", "Xft.dpi:\t192\n", { { "Gdk/WindowScalingFactor", 2 }, { "Xft/DPI", 192 * 1024 } }, 2.0 }),
                          [] (const testing::TestParamInfo<ScaleCase>& info)
                          {
                              // Test names may not hold spaces or dots, which the descriptions do,
                              // so the index names the case.
                              return "case" + std::to_string (info.index);
                          });
