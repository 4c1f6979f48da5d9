#pragma once

#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace testsupport
{
    /** The real program started as a process of its own on a virtual display of the test's own. */
    class AppOnVirtualDisplay : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! display.isRunning())
                GTEST_SKIP() << "no virtual display: " << display.failureReason();
        }

        /** Starts the program and waits until its main window is mapped and painted. */
        void startApp (const std::vector<std::string>& arguments = {}, std::vector<std::string> environment = {})
        {
            const auto program = programUnderTest (QUILLORY_APP_PATH);
            environment.push_back ("DISPLAY=" + display.name());
            app = std::make_unique<ChildProgram> (program, arguments, environment);
            ASSERT_TRUE (app->started()) << "could not start " << program;

            ASSERT_TRUE (waitUntil ([this]
                                    { return ! windows().empty(); }))
                << "no window titled Quillory appeared";

            mainWindow = windows().front();
            ASSERT_TRUE (waitUntilPainted (display.connection(), mainWindow)) << "the window was never painted";

            // The first picture can come before JUCE has applied its own first bounds; a
            // resize or close request sent in that moment is sometimes lost.
            std::this_thread::sleep_for (std::chrono::seconds (1));
        }

        std::vector<WindowId> windows() const
        {
            return findTopLevelWindows (display.connection(), "Quillory");
        }

        void closeAppExpectingStatusZero()
        {
            sendCloseRequest (display.connection(), mainWindow);
            EXPECT_EQ (app->waitForExit (std::chrono::seconds (10)), 0);
        }

        VirtualDisplay display;
        std::unique_ptr<ChildProgram> app;
        WindowId mainWindow = 0;
    };
} // namespace testsupport
