#pragma once

#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace testsupport
{
    /** The whole content of a file, as bytes; empty where it cannot be read. */
    inline std::string readWholeFile (const std::filesystem::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    /** The real program started as a process of its own on a virtual display of the test's own. */
    class AppOnVirtualDisplay : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! display.isRunning())
                GTEST_SKIP() << "no virtual display: " << display.failureReason();
        }

        /** Ends the program if it still runs, then fails the test if it reported a fault. */
        void TearDown() override
        {
            app.reset();
            expectNoFaultReportedIn (errorLog);
            std::filesystem::remove (errorLog);
        }

        /** Starts the program and waits until its main window is mapped and painted. */
        void startApp (const std::vector<std::string>& arguments = {}, std::vector<std::string> environment = {})
        {
            const auto program = programUnderTest (QUILLORY_APP_PATH);
            environment.push_back ("DISPLAY=" + display.name());
            app = std::make_unique<ChildProgram> (program, arguments, environment, errorLog.string());
            ASSERT_TRUE (app->started()) << "could not start " << program;

            mainWindow = waitForSettledWindow (display.connection(), "Quillory");
            ASSERT_NE (mainWindow, 0u) << "no single window titled Quillory was painted";
        }

        std::vector<WindowId> windows() const
        {
            return findTopLevelWindows (display.connection(), "Quillory");
        }

        /** Waits as waitUntil does, nudging the program's event loop between looks. */
        template <typename Condition>
        bool waitForApp (Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds (10))
        {
            return waitUntil ([&]
                              {
                                  if (condition())
                                      return true;

                                  nudge (display.connection(), mainWindow);
                                  return false;
                              },
                              timeout);
        }

        /** The main window's picture once it is the same at two looks in a row. */
        WindowPixels captureSettledWindow()
        {
            WindowPixels last;
            WindowPixels now;

            waitForApp ([&]
                        {
                            last = std::move (now);
                            now = captureWindow (display.connection(), mainWindow);
                            return now == last;
                        });

            return now;
        }

        void closeAppExpectingStatusZero()
        {
            sendCloseRequest (display.connection(), mainWindow);
            waitForApp ([this]
                        {
                            return app->hasEnded();
                        });
            EXPECT_TRUE (app->hasEnded()) << "the program did not end after a close request";
            EXPECT_EQ (app->exitStatus(), 0);
        }

        /** What a sanitizer, a JUCE assertion or JUCE's leak detector prints when it finds a
            fault; a debug build prints other things as well. */
        static void expectNoFaultReportedIn (const std::filesystem::path& log)
        {
            std::ifstream in (log, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            const auto text = content.str();

            for (const auto* report : { "JUCE Assertion failure", "Leaked objects detected", "Sanitizer", "runtime error:" })
                EXPECT_EQ (text.find (report), std::string::npos) << "the program reported \"" << report << "\":\n"
                                                                  << text;
        }

        static std::filesystem::path newErrorLogPath()
        {
            static std::atomic<int> count { 0 };
            return std::filesystem::temp_directory_path()
                   / ("quillory-app-" + std::to_string (getpid()) + "-" + std::to_string (++count) + ".log");
        }

        VirtualDisplay display;
        const std::filesystem::path errorLog = newErrorLogPath();
        std::unique_ptr<ChildProgram> app;
        WindowId mainWindow = 0;
    };
} // namespace testsupport
