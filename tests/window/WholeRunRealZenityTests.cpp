// Debian's own zenity as the folder chooser, driven by the mouse and keys as a person does.

#include "WholeRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wholerun
{
    namespace
    {
        /** The Debian zenity itself, as the user's desktop runs it. */
        class RealZenity : public WholeRun
        {
        protected:
            void SetUp() override
            {
                WholeRun::SetUp();

                if (IsSkipped())
                    return;

                if (! fs::exists ("/usr/bin/zenity"))
                    GTEST_SKIP() << "zenity is not installed";

                standIns->removeChooser();
            }

            /** Starts the program in the C locale, as minimal sessions do, with the machine's
        zenity on PATH and HOME where the dialog's Home entry is to lead. */
            void startAppInCLocale (const fs::path& home)
            {
                ASSERT_NO_FATAL_FAILURE (startApp ("PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                                                   { "LANG=C", "LC_ALL=C", "HOME=" + home.string(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1" }));
            }

            /** Opens zenity's dialog from Browse, at a known place and size, and leaves its
        Recent view for the Home folder. */
            testsupport::WindowId openDialogAtHome()
            {
                clickAt (browseButton);
                const auto dialog = waitForWindowTitled ("Open Folder");

                if (dialog == 0)
                    return 0;

                const auto id = std::to_string (dialog);
                xdotool ({ "windowmove", id, "0", "0" });
                xdotool ({ "windowsize", id, std::to_string (dialogSize.x), std::to_string (dialogSize.y) });
                const auto recent = waitForDrawnDialog (dialog, "opening");
                xdotool ({ "mousemove", std::to_string (homeEntry.x), std::to_string (homeEntry.y), "click", "1" });
                waitForDrawnDialog (dialog, "the click on Home", recent);
                return dialog;
            }

            /** Waits until the dialog shows a picture, other than the one given, that stays the
        same for half a second, and returns it; `after` names what it waits on, for the
        failure message. GTK 4 draws a dialog a while after mapping it (black until then),
        and a view after a click, each in its own time.
    */
            testsupport::WindowPixels waitForDrawnDialog (testsupport::WindowId dialog, const char* after, const testsupport::WindowPixels& before = {})
            {
                testsupport::WindowPixels last;
                auto sameSince = std::chrono::steady_clock::now();

                const auto drawn = testsupport::waitUntil ([&]
                                                           {
                                                               auto now = testsupport::captureWindow (display.connection(), dialog);
                                                               const bool painted = std::any_of (now.rgb.begin(), now.rgb.end(), [] (unsigned int p)
                                                                                                 {
                                                                                                     return p != 0;
                                                                                                 });

                                                               if (! painted || now == before || ! (now == last))
                                                               {
                                                                   last = std::move (now);
                                                                   sameSince = std::chrono::steady_clock::now();
                                                                   return false;
                                                               }

                                                               return std::chrono::steady_clock::now() - sameSince >= 500ms;
                                                           },
                                                           30s);

                EXPECT_TRUE (drawn) << "zenity's dialog was not drawn, or did not change, within 30 s after " << after;
                return last;
            }

            void clickOk()
            {
                xdotool ({ "mousemove", std::to_string (dialogSize.x - 50), std::to_string (dialogSize.y - 24), "click", "1" });
            }

            static constexpr Point dialogSize { 900, 600 };
            static constexpr Point homeEntry { 57, 59 };
            static constexpr Point firstRow { 300, 85 };
        };
    } // namespace

    TEST_F (RealZenity, ATypedPathWithAnUmlautComesBackExactlyInTheCLocale)
    {
        const auto folder = makeSampleFolder ("Kl\xc3\xa4nge", { "a.wav" });
        ASSERT_NO_FATAL_FAILURE (startAppInCLocale (root));
        const auto labelBefore = folderLabelPixels();

        const auto dialog = openDialogAtHome();
        ASSERT_NE (dialog, 0u) << "zenity's dialog did not appear";
        testsupport::focusWindow (display.connection(), dialog);
        const auto home = testsupport::captureWindow (display.connection(), dialog);
        xdotool ({ "key", "ctrl+l" });
        const auto locationField = waitForDrawnDialog (dialog, "ctrl+L", home);
        // GTK 4 fills the field with the folder shown: the path typed replaces all of it, slowly,
        // so that the field's completion keeps up with the keys.
        xdotool ({ "key", "ctrl+a" });
        xdotool ({ "type", "--delay", "200", folder.string() }, 60s);
        waitForDrawnDialog (dialog, "typing the path", locationField);
        // What GTK 4's completion left after the typed path goes.
        xdotool ({ "key", "shift+End", "Delete" });
        waitForDrawnDialog (dialog, "deleting the completion");
        xdotool ({ "key", "Return" });

        const auto dialogClosed = [this]
        {
            return testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty();
        };

        // On a busy machine GTK 4's dialog has been seen to stay open after Return, most likely
        // as its completion came after it was deleted and ended the folder's name with a slash,
        // so that Return opened the folder instead of choosing it: a second Return chooses the
        // folder shown. What comes back is checked below, exactly, either way.
        if (! waitForApp (dialogClosed, 10s))
        {
            testsupport::focusWindow (display.connection(), dialog);
            xdotool ({ "key", "Return" });
        }

        ASSERT_TRUE (waitForApp (dialogClosed, 20s)) << "zenity's dialog did not close";

        // The program takes zenity's answer once zenity has ended, some time after its dialog
        // has gone, and takes no click on Create before. Until the window is painted again
        // where the dialog was, the label's pixels may be the dialog's.
        ASSERT_TRUE (waitForApp ([&]
                                 {
                                     return childrenOfApp() == 0 && folderLabelPixels() != labelBefore;
                                 },
                                 30s))
            << "the program did not take zenity's answer after its dialog closed (" << childrenOfApp() << " children left)";

        clickAt (createButton);
        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_TRUE (fs::exists (folder / "Kl\xc3\xa4nge.dspreset")) << "the preset was not written into the chosen folder";
        closeMessageBox (messageBox);
        closeAppExpectingStatusZero();
    }

    TEST_F (RealZenity, AFolderWhoseNameIsNotUtf8GetsTheWarningAndNoSecondDialog)
    {
        const auto home = root / "samples";
        const auto folder = home / (std::string ("\x80") + "cello");
        fs::create_directories (folder);
        ASSERT_NO_FATAL_FAILURE (startAppInCLocale (home));

        const auto dialog = openDialogAtHome();
        ASSERT_NE (dialog, 0u) << "zenity's dialog did not appear";
        const auto nothingChosen = testsupport::captureWindow (display.connection(), dialog);
        xdotool ({ "mousemove", std::to_string (firstRow.x), std::to_string (firstRow.y), "click", "1" });
        waitForDrawnDialog (dialog, "the click on the first row", nothingChosen);
        clickOk();

        const auto warning = waitForMessageBox();
        ASSERT_NE (warning, 0u) << "no warning after zenity answered";
        EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "a second folder dialog opened";
        closeMessageBox (warning);

        letAppRun (500ms);
        EXPECT_EQ (windows().size(), 1u);
        EXPECT_TRUE (std::filesystem::is_empty (folder)) << "something was written";
        closeAppExpectingStatusZero();
    }
} // namespace wholerun
