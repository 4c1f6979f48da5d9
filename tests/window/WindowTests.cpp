#include "AppOnVirtualDisplay.h"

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

INSTANTIATE_TEST_SUITE_P (Window,
                          CommandLines,
                          testing::Values (std::vector<std::string> {},
                                           std::vector<std::string> { "--help", "/tmp", "-v", "a b" }));

TEST_F (RunningApp, ReturnsToItsFixedSizeWhenTheFrameIsResized)
{
    ASSERT_NO_FATAL_FAILURE (startApp());
    auto* x = display.connection();

    testsupport::resizeWindow (x, mainWindow, 800, 500);

    EXPECT_TRUE (waitForApp ([&]
                             {
                                 const auto g = testsupport::geometryOf (x, mainWindow);
                                 return g.width == 600 && g.height == 300; }));

    closeAppExpectingStatusZero();
}

TEST_F (RunningApp, ShowsTheApplicationIconOnItsWindow)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    EXPECT_EQ (testsupport::iconSizeOf (display.connection(), mainWindow), std::make_pair (256L, 256L));

    closeAppExpectingStatusZero();
}
