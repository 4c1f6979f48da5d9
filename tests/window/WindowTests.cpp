/*
 * Launches the application on a virtual X display for each test and checks its window from
 * outside: geometry, pixels, title and icon. Every test first calls startApp, since the later
 * checks use mainWindow, and ends with closeAppExpectingStatusZero, so a clean exit is part of
 * each one. A fatal failure inside startApp only leaves that helper; ASSERT_NO_FATAL_FAILURE is
 * what stops the test itself.
 */
#include "AppOnVirtualDisplay.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace
{
    class RunningApp : public testsupport::AppOnVirtualDisplay
    {
    protected:
        void expectClientAreaCentredAtFixedSize()
        {
            const auto geometry = testsupport::geometryOf (display.connection(), mainWindow);

            EXPECT_EQ (geometry.width, 600);
            EXPECT_EQ (geometry.height, 300);
            // Integer division drops the odd pixel: a screen 1281 wide expects x = (1281 - 600) /
            // 2 = 340.
            EXPECT_EQ (geometry.x, (display.screenWidth() - 600) / 2);
            EXPECT_EQ (geometry.y, (display.screenHeight() - 300) / 2);
        }
    };

    class CommandLines : public RunningApp, public testing::WithParamInterface<std::vector<std::string>>
    {
    };
} // namespace

TEST_P (CommandLines, OpensOneCentredWindowAndQuitsWithStatusZeroWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE (startApp (GetParam()));

    EXPECT_EQ (windows().size(), 1u);
    expectClientAreaCentredAtFixedSize();
    closeAppExpectingStatusZero();
}

// The empty list covers a plain launch; in the other, "a b" is a single argument containing a
// space.
INSTANTIATE_TEST_SUITE_P (Window,
                          CommandLines,
                          testing::Values (std::vector<std::string> {},
                                           std::vector<std::string> { "--help", "/tmp", "-v", "a b" }));

TEST_F (RunningApp, KeepsTheSizeItIsGivenWithThePanelCentredAndAsksForNothingMore)
{
    ASSERT_NO_FATAL_FAILURE (startApp());
    auto* x = display.connection();

    testsupport::resizeWindow (x, mainWindow, 800, 500);

    EXPECT_TRUE (waitForApp ([&]
                             {
                                 const auto g = testsupport::geometryOf (x, mainWindow);
                                 return g.width == 800 && g.height == 500;
                             }));

    // The panel's black is drawn at the centre, the window's background around it.
    testsupport::WindowPixels pixels;
    // The result is dropped because the assertions below report which pixel is wrong, using the
    // last capture left in pixels. The width is tested first so that at() is not called on a
    // capture of another size.
    waitForApp ([&]
                {
                    pixels = testsupport::captureWindow (x, mainWindow);
                    return pixels.width == 800 && pixels.at (101, 102) == 0u && pixels.at (99, 250) == 0x323e44u;
                });
    ASSERT_EQ (pixels.width, 800);
    // A 600x300 panel centred in 800x500 covers x 100 to 699 and y 100 to 399, so 99 and 700 are
    // the first columns outside it.
    EXPECT_EQ (pixels.at (99, 250), 0x323e44u);
    EXPECT_EQ (pixels.at (101, 102), 0u);
    EXPECT_EQ (pixels.at (698, 398), 0u);
    EXPECT_EQ (pixels.at (700, 250), 0x323e44u);

    // Counting starts only after the resize has been drawn, so that repaint is not taken for
    // restlessness.
    EXPECT_EQ (testsupport::changesOfWindowDuring (x, mainWindow, std::chrono::seconds (1)), 0) << "the window went on changing";
    closeAppExpectingStatusZero();
}

TEST_F (RunningApp, ItsTitleIsReadByNameInUtf8)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    // The shell is needed for the output redirection, and DISPLAY points xprop at the virtual
    // display.
    testsupport::ChildProgram xprop ("/bin/sh", { "-c", "xprop -id " + std::to_string (mainWindow) + " _NET_WM_NAME > " + errorLog.string() + ".xprop" }, { "DISPLAY=" + display.name() });
    ASSERT_EQ (xprop.waitForExit (std::chrono::seconds (10)), 0);

    std::ifstream in (errorLog.string() + ".xprop");
    std::string line;
    std::getline (in, line);
    // Removed before the comparison, so a wrong title leaves no file behind.
    std::filesystem::remove (errorLog.string() + ".xprop");
    EXPECT_EQ (line, "_NET_WM_NAME(UTF8_STRING) = \"Quillory\"");

    closeAppExpectingStatusZero();
}

TEST_F (RunningApp, ShowsTheApplicationIconOnItsWindow)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    EXPECT_EQ (testsupport::iconSizeOf (display.connection(), mainWindow), std::make_pair (256L, 256L));

    closeAppExpectingStatusZero();
}
