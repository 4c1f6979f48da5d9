// Debian's own kdialog as a Plasma user's desktop runs it: with plasma-integration, whose
// folder dialog writes KDE's log lines on every run.

#include "AppOnVirtualDisplay.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
    constexpr int browseX = 72, browseY = 98, createX = 72, createY = 173;
    // The dialog is named after the title the program gives it, by KDE Frameworks 5 (Debian
    // 12) with kdialog's name after it, by KDE Frameworks 6 (Debian 13) alone.
    const std::string kdeDialogTitles[] = { "Open Folder \xe2\x80\x94 KDialog", "Open Folder" };

    class RealKdialog : public testsupport::AppOnVirtualDisplay
    {
    protected:
        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();

            if (IsSkipped())
                return;

            if (! fs::exists ("/usr/bin/kdialog") || ! fs::exists ("/usr/share/doc/plasma-integration"))
                GTEST_SKIP() << "kdialog with plasma-integration is not installed";

            root = fs::temp_directory_path() / ("quillory-kdialog-" + std::to_string (getpid()));
            fs::remove_all (root);
            fs::create_directories (root / "bin");
            fs::create_directories (home);

            // kdialog alone, as zenity, which is preferred, is left off PATH; each run's exit
            // status is noted once the program has ended.
            std::ofstream (root / "bin" / "kdialog") << "#!/bin/sh\n/usr/bin/kdialog \"$@\"\nstatus=$?\n"
                                                     << "echo $status >> '" << endedRuns.string() << "'\nexit $status\n";
            fs::permissions (root / "bin" / "kdialog", fs::perms::owner_all);
        }

        void TearDown() override
        {
            AppOnVirtualDisplay::TearDown();

            if (! root.empty())
                fs::remove_all (root);
        }

        void startAppInAPlasmaSession()
        {
            ASSERT_NO_FATAL_FAILURE (startApp ({}, { "PATH=" + (root / "bin").string(), "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (root / "config").string(), "XDG_CURRENT_DESKTOP=KDE", "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5", "LANG=C.UTF-8", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string() }));
            origin = testsupport::geometryOf (display.connection(), mainWindow);
        }

        void xdotool (const std::vector<std::string>& arguments)
        {
            testsupport::ChildProgram tool ("xdotool", arguments, { "DISPLAY=" + display.name() });
            ASSERT_EQ (tool.waitForExit (10s), 0) << "xdotool failed";
        }

        void clickAt (int x, int y)
        {
            xdotool ({ "mousemove", std::to_string (origin.x + x), std::to_string (origin.y + y), "click", "1" });
        }

        /** Opens KDE's dialog from Browse and answers it with a key once it shows. */
        void browseAndAnswerWith (const std::string& key)
        {
            const auto runsBefore = exitStatuses().size();
            clickAt (browseX, browseY);

            testsupport::WindowId dialog = 0;
            ASSERT_TRUE (waitForApp ([&]
                                     {
                                         const auto found = kdeDialogs();
                                         dialog = found.empty() ? 0 : found.back();
                                         return dialog != 0;
                                     },
                                     60s))
                << "KDE's folder dialog did not appear";

            EXPECT_EQ (testsupport::transientForOf (display.connection(), dialog), mainWindow) << "the dialog is not attached to the window";

            // The dialog fills its folder tree a little after it shows.
            std::this_thread::sleep_for (2s);
            testsupport::focusWindow (display.connection(), dialog);
            xdotool ({ "key", key });

            // kdialog goes on for a while after its dialog has closed.
            EXPECT_TRUE (waitForApp ([&]
                                     {
                                         return exitStatuses().size() == runsBefore + 1;
                                     },
                                     30s))
                << "kdialog did not end after " << key;
        }

        /** KDE's folder dialogs on screen, by either name. */
        std::vector<testsupport::WindowId> kdeDialogs()
        {
            std::vector<testsupport::WindowId> found;

            for (const auto& title : kdeDialogTitles)
                for (auto window : testsupport::findTopLevelWindows (display.connection(), title))
                    found.push_back (window);

            return found;
        }

        std::vector<int> exitStatuses() const
        {
            std::ifstream in (endedRuns);
            std::vector<int> statuses;

            for (int status; in >> status;)
                statuses.push_back (status);

            return statuses;
        }

        void letAppRun (std::chrono::milliseconds duration)
        {
            waitForApp ([]
                        {
                            return false;
                        },
                        duration);
        }

        fs::path root;
        const fs::path endedRuns = fs::temp_directory_path() / ("quillory-kdialog-" + std::to_string (getpid())) / "ended-runs";
        const fs::path home = fs::temp_directory_path() / ("quillory-kdialog-" + std::to_string (getpid())) / "Meine Kl\xc3\xa4nge";
        testsupport::WindowGeometry origin;
    };
} // namespace

TEST_F (RealKdialog, CancelOpensNoSecondDialogAndOkGivesTheExactPath)
{
    std::ofstream (home / "a.wav") << "";
    ASSERT_NO_FATAL_FAILURE (startAppInAPlasmaSession());

    ASSERT_NO_FATAL_FAILURE (browseAndAnswerWith ("Escape"));
    EXPECT_EQ (exitStatuses(), std::vector<int> { 1 });
    letAppRun (2s);
    EXPECT_TRUE (kdeDialogs().empty()) << "a second folder dialog opened after Cancel";

    // OK takes the folder the dialog opened in: the home folder, blank and umlaut included.
    // (KDE's dialog trims blanks at the ends of the folder it is to open in.)
    ASSERT_NO_FATAL_FAILURE (browseAndAnswerWith ("Return"));
    letAppRun (1s);
    clickAt (createX, createY);
    testsupport::WindowId messageBox = 0;
    ASSERT_TRUE (waitForApp ([&]
                             {
                                 for (auto w : windows())
                                     messageBox = w != mainWindow ? w : messageBox;
                                 return messageBox != 0;
                             }))
        << "no message after Create";
    EXPECT_TRUE (fs::exists (home / "Meine Kl\xc3\xa4nge.dspreset")) << "the preset was not written into the chosen folder";

    testsupport::focusWindow (display.connection(), messageBox);
    xdotool ({ "key", "Return" });
    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return windows().size() == 1;
                             }));

    closeAppExpectingStatusZero();
}
