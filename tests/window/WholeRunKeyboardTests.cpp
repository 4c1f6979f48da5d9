// The whole run by the keyboard alone, and the focus outline on the control that opened each
// message box once the box has gone, on a bare display and under openbox.

#include "DesktopSession.h"
#include "WholeRunFixture.h"

#include <gtest/gtest.h>

#include <csignal>

namespace wholerun
{
    namespace
    {
        struct OutlineSpot
        {
            const char* control;
            Point ring; // a pixel of the focus outline's left edge
        };

        // Just left of each control's left edge, half way down.
        constexpr OutlineSpot outlineSpots[] = {
            { "Browse", { 7, 98 } },
            { "selector", { 7, 136 } },
            { "Create", { 7, 173 } },
            { "Download", { 391, 135 } },
            { "License", { 399, 168 } },
            { "Help", { 503, 168 } },
            { "home page", { 7, 280 } },
        };

        class KeyboardRun : public WholeRun
        {
        protected:
            /** The control the focus outline is drawn round, "none", "several" or "no picture". */
            std::string outlinedControl()
            {
                const auto pixels = captureSettledWindow();
                std::string found = "none";

                // A window that is not viewable at that moment gives no picture.
                if (pixels.width < 600 || pixels.height < 300)
                    return "no picture";

                for (const auto& spot : outlineSpots)
                    if (isNear (pixels.at (spot.ring.x, spot.ring.y), 0x00c4ff, 8))
                        found = found == "none" ? spot.control : "several";

                return found;
            }

            /** Where a desktop gives the focus back once a dialog of the program's has gone. */
            void focusMainWindow()
            {
                testsupport::focusWindow (display.connection(), mainWindow);
                settle();
            }
        };

        /** Who gives the main window the keyboard focus back once a message box has gone. */
        enum class FocusGiver
        {
            test, // a bare display: the test, as a desktop would
            openbox // the window manager
        };

        std::ostream& operator<< (std::ostream& out, FocusGiver giver) { return out << (giver == FocusGiver::test ? "bare display" : "openbox"); }

        /** A keyboard run that waits for each outcome rather than pausing after each key. */
        class MessageBoxFocusRun : public KeyboardRun, public testing::WithParamInterface<FocusGiver>
        {
        protected:
            void SetUp() override
            {
                KeyboardRun::SetUp();

                if (IsSkipped() || GetParam() != FocusGiver::openbox)
                    return;

                if (! fs::exists ("/usr/bin/openbox"))
                    GTEST_SKIP() << "openbox is not installed";

                windowManager = std::make_unique<testsupport::WindowManager> (testsupport::WindowManager::Kind::openbox, display, root.string());
                ASSERT_TRUE (windowManager->isRunning()) << "openbox did not take the display";
            }

            void TearDown() override
            {
                KeyboardRun::TearDown();
                windowManager.reset();
            }

            void key (const std::string& name) { xdotool ({ "key", name }); }

            void keys (const std::string& name, int times)
            {
                for (int i = 0; i < times; ++i)
                    key (name);
            }

            /** The outlined control once it is the one expected, or at the end of the wait. */
            std::string outlineAfterWaitingFor (const std::string& control)
            {
                std::string outlined;
                waitForApp ([&]
                            {
                                return (outlined = outlinedControl()) == control;
                            });
                return outlined;
            }

            bool hasInputFocus (testsupport::WindowId window)
            {
                return waitForApp ([&]
                                   {
                                       return testsupport::inputFocusOf (display.connection()) == window;
                                   });
            }

            /** Presses Space on the focused control, which opens a message box, and closes the
        box with the key once it has the keyboard focus; then the main window gets the
        focus back.
    */
            void openAndCloseMessageBox (const std::string& closingKey)
            {
                key ("space");
                const auto box = waitForMessageBox();
                ASSERT_NE (box, 0u) << "no message box" << (app->hasEnded() ? ": the program has ended" : "");

                if (GetParam() == FocusGiver::test)
                    testsupport::focusWindow (display.connection(), box);

                ASSERT_TRUE (hasInputFocus (box)) << "the message box did not get the keyboard focus";
                key (closingKey);
                ASSERT_TRUE (waitForApp ([this]
                                         {
                                             return windows().size() == 1;
                                         }))
                    << closingKey << " did not close the message box";

                if (GetParam() == FocusGiver::test)
                    testsupport::focusWindow (display.connection(), mainWindow);

                ASSERT_TRUE (hasInputFocus (mainWindow)) << "the main window did not get the keyboard focus back";
            }

            /** Presses Space on Browse and waits until the program has reaped the chooser: the
        chooser's run is over then, and a key goes to the window again.
    */
            void browseByKeyboard()
            {
                const auto callsBefore = standIns->callsOf ("zenity").size();
                const auto chooserBefore = standIns->chooserPid();
                key ("space");

                // The stand-in runs in a session of its own, which a loaded machine's scheduler can
                // leave waiting for many seconds.
                constexpr auto chooserDeadline = std::chrono::seconds (60);
                ASSERT_TRUE (waitForApp ([&]
                                         {
                                             return standIns->callsOf ("zenity").size() > callsBefore && standIns->chooserPid() > 0 && standIns->chooserPid() != chooserBefore;
                                         },
                                         chooserDeadline))
                    << "Space on Browse ran no chooser";

                const auto chooser = standIns->chooserPid();
                ASSERT_TRUE (waitForApp ([&]
                                         {
                                             return kill (chooser, 0) != 0;
                                         },
                                         chooserDeadline))
                    << "the chooser was not reaped";
            }

            std::unique_ptr<testsupport::WindowManager> windowManager;
        };
    } // namespace

    TEST_F (KeyboardRun, BrowseChooseNoteCreateAndHelpWithTheKeyboardAlone)
    {
        const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());
        focusMainWindow();
        EXPECT_EQ (outlinedControl(), "none");

        // The window opens with the focus on Browse, outlined only once a key moves it.
        const auto labelBefore = folderLabelPixels();
        press ("Return");
        EXPECT_TRUE (waitForApp ([&]
                                 {
                                     return standIns->callsOf ("zenity").size() == 1 && folderLabelPixels() != labelBefore;
                                 }))
            << "Return at the start did not run the chooser";
        focusMainWindow();
        EXPECT_EQ (outlinedControl(), "none");

        press ("Tab");
        EXPECT_EQ (outlinedControl(), "selector") << "the focus did not return to Browse";
        type ("36");
        press ("Return");
        EXPECT_EQ (outlinedControl(), "selector");

        press ("Tab");
        EXPECT_EQ (outlinedControl(), "Create");
        press ("Return");
        const auto created = waitForMessageBox();
        ASSERT_NE (created, 0u) << "no message after Create";
        EXPECT_EQ (readWholeFile (folder / "Piano.dspreset"), readWholeFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano-first-note-36.dspreset"));
        closeMessageBoxWithKey (created, "Return");

        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
        letAppRun (500ms);
        EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));
        focusMainWindow();
        EXPECT_EQ (outlinedControl(), "Create") << "the focus did not return to Create";

        for (auto* next : { "Download", "License", "Help" })
        {
            press ("Tab");
            EXPECT_EQ (outlinedControl(), next);
        }

        press ("space");
        const auto help = waitForMessageBox();
        ASSERT_NE (help, 0u) << "Space on Help showed no message";
        closeMessageBoxWithKey (help, "Escape");
        focusMainWindow();
        EXPECT_EQ (outlinedControl(), "Help");

        press ("Tab");
        EXPECT_EQ (outlinedControl(), "home page");
        closeAppExpectingStatusZero();
    }

    // Each box takes the keyboard focus from the window, which gets it back once the box has
    // gone; the control that opened the box must have it then, also when the box before was
    // opened by another control. The next key starts from there, so a focus put back late on
    // another control is caught too.
    TEST_P (MessageBoxFocusRun, TheFocusReturnsToTheControlThatOpenedEachMessageBoxRoundAfterRound)
    {
        const auto folder = makeSampleFolder ("Piano", { "a.wav" });
        constexpr int rounds = 10;
        std::vector<std::string> answers;

        for (int round = 0; round < rounds; ++round)
        {
            answers.push_back ("CANCEL");
            answers.push_back (folder.string());
        }

        standIns->answerChooserWith (answers);
        ASSERT_NO_FATAL_FAILURE (startApp());

        if (GetParam() == FocusGiver::test)
            testsupport::focusWindow (display.connection(), mainWindow);

        // The window opens on Browse; a key outlines it.
        ASSERT_TRUE (hasInputFocus (mainWindow));
        key ("Tab");
        ASSERT_EQ (outlineAfterWaitingFor ("selector"), "selector");
        key ("shift+Tab");
        ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");

        for (int round = 1; round <= rounds; ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));

            // No folder: Create warns.
            ASSERT_NO_FATAL_FAILURE (browseByKeyboard());
            ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");
            keys ("Tab", 2);
            ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create");
            ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
            ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create") << "after the warning";
            keys ("Tab", 3);
            ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "Tab did not start from Create";
            ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Escape"));
            ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "after the help";
            keys ("shift+Tab", 5);
            ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse") << "Shift+Tab did not start from Help";

            // A folder: Create writes the preset and tells so.
            const auto opened = standIns->callsOf ("xdg-open").size();
            ASSERT_NO_FATAL_FAILURE (browseByKeyboard());
            ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");
            keys ("Tab", 2);
            ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create");
            ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
            ASSERT_TRUE (waitForApp ([&]
                                     {
                                         return standIns->callsOf ("xdg-open").size() > opened;
                                     }))
                << "no preset was made";
            ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create") << "after the result";
            keys ("Tab", 3);
            ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "Tab did not start from Create";
            ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
            ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "after the help";
            keys ("shift+Tab", 5);
            ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse") << "Shift+Tab did not start from Help";
        }

        closeAppExpectingStatusZero();
    }

    INSTANTIATE_TEST_SUITE_P (KeyboardRun, MessageBoxFocusRun, testing::Values (FocusGiver::test, FocusGiver::openbox), [] (const testing::TestParamInfo<FocusGiver>& info)
                              {
                                  return info.param == FocusGiver::test ? "BareDisplay" : "Openbox";
                              });
} // namespace wholerun
