#include "VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
    /** The real program started on a virtual display of the test's own. */
    class RunningApp : public testing::Test
    {
    protected:
        void start (const std::vector<std::string>& arguments = {})
        {
            if (! display.isRunning())
                GTEST_SKIP() << "no virtual display: " << display.failureReason();

            app = std::make_unique<testsupport::ChildProgram> (testsupport::programUnderTest (QUILLORY_APP_PATH),
                                                               arguments,
                                                               std::vector<std::string> { "DISPLAY=" + display.name() });
            ASSERT_TRUE (app->started()) << "could not start " << testsupport::programUnderTest (QUILLORY_APP_PATH);

            ASSERT_TRUE (testsupport::waitUntil ([this]
                                                 { return ! windows().empty(); }))
                << "no window titled Quillory appeared";
            ASSERT_TRUE (testsupport::waitUntilPainted (display.connection(), mainWindow())) << "the window was never painted";
        }

        std::vector<testsupport::WindowId> windows() const
        {
            return testsupport::findTopLevelWindows (display.connection(), "Quillory");
        }

        testsupport::WindowId mainWindow() const
        {
            const auto found = windows();
            return found.empty() ? 0 : found.front();
        }

        void expectClientAreaCentredAtFixedSize()
        {
            const auto geometry = testsupport::geometryOf (display.connection(), mainWindow());

            EXPECT_EQ (geometry.width, 600);
            EXPECT_EQ (geometry.height, 300);
            EXPECT_EQ (geometry.x, (display.screenWidth() - 600) / 2);
            EXPECT_EQ (geometry.y, (display.screenHeight() - 300) / 2);
        }

        void expectCloseEndsWithStatusZero()
        {
            testsupport::sendCloseRequest (display.connection(), mainWindow());
            EXPECT_EQ (app->waitForExit (10s), 0);
        }

        testsupport::VirtualDisplay display;
        std::unique_ptr<testsupport::ChildProgram> app;
    };

    class CommandLines : public RunningApp, public testing::WithParamInterface<std::vector<std::string>>
    {
    };
} // namespace

TEST_P (CommandLines, OpensOneCentredWindowAndQuitsWithStatusZeroWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));

    EXPECT_EQ (windows().size(), 1u);
    expectClientAreaCentredAtFixedSize();
    expectCloseEndsWithStatusZero();
}

INSTANTIATE_TEST_SUITE_P (Window,
                          CommandLines,
                          testing::Values (std::vector<std::string> {},
                                           std::vector<std::string> { "--help", "/tmp", "-v", "a b" }));

TEST_F (RunningApp, ReturnsToItsFixedSizeWhenTheFrameIsResized)
{
    ASSERT_NO_FATAL_FAILURE (start());
    auto* x = display.connection();

    testsupport::resizeWindow (x, mainWindow(), 800, 500);

    EXPECT_TRUE (testsupport::waitUntil ([&]
                                         {
                                             const auto g = testsupport::geometryOf (x, mainWindow());
                                             return g.width == 600 && g.height == 300; },
                                         5s));

    expectCloseEndsWithStatusZero();
}

TEST_F (RunningApp, ShowsTheApplicationIconOnItsWindow)
{
    ASSERT_NO_FATAL_FAILURE (start());

    EXPECT_EQ (testsupport::iconSizeOf (display.connection(), mainWindow()), std::make_pair (256L, 256L));

    expectCloseEndsWithStatusZero();
}
