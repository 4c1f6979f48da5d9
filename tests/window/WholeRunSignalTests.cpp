// Signals the program is sent while it runs: quitting ones at any moment, SIGCHLD ignored by
// whoever started it, and a stop with keys queued meanwhile.

#include "WholeRunFixture.h"

#include <gtest/gtest.h>

#include <csignal>

namespace wholerun
{
    TEST_F (WholeRun, StartedWithSigchldIgnoredItStillTakesTheChoosersAnswer)
    {
        // Some launchers start programs so; the disposition survives exec.
        const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        // While SIGCHLD is ignored the kernel reaps children by itself and waiting for one fails
        // with ECHILD, so a program that inherits this could lose the chooser's exit status.
        const auto previous = signal (SIGCHLD, SIG_IGN);
        // This call is not wrapped in ASSERT_NO_FATAL_FAILURE, which would return on failure
        // before the old disposition is back. The check comes after the restore instead.
        startApp();
        signal (SIGCHLD, previous);
        ASSERT_FALSE (HasFatalFailure());

        const auto messageBox = browseAndCreate();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_EQ (readWholeFile (folder / "Piano.dspreset"), readWholeFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
        EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "the answer was lost and another dialog opened";
        closeMessageBox (messageBox);
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, QuitSignalsEndTheProgramWithStatusZero)
    {
        for (auto signalNumber : { SIGTERM, SIGINT, SIGHUP })
        {
            ASSERT_NO_FATAL_FAILURE (startApp());

            kill (app->processId(), signalNumber);

            EXPECT_TRUE (waitForApp ([this]
                                     {
                                         return app->hasEnded();
                                     }))
                << "signal " << signalNumber << " did not end the program";
            // By default each of these signals kills the process, so status 0 means the program
            // caught it and quit in the normal way.
            EXPECT_EQ (app->exitStatus(), 0) << "after signal " << signalNumber;
        }
    }

    TEST_F (WholeRun, SigtermWhileTheChooserIsOpenEndsAndReapsTheChooser)
    {
        standIns->delayChooserAnswers ("30");
        standIns->answerChooserWith ({ root.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        clickAt (browseButton);
        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return standIns->chooserPid() > 0;
                                 }))
            << "the chooser did not start";
        const auto chooser = standIns->chooserPid();

        kill (app->processId(), SIGTERM);

        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return app->hasEnded();
                                 }))
            << "SIGTERM did not end the program";
        EXPECT_EQ (app->exitStatus(), 0);
        // Signal 0 delivers nothing and only asks whether the process exists. A zombie still
        // exists, so the call fails only once the chooser has both ended and been reaped.
        EXPECT_NE (kill (chooser, 0), 0) << "the chooser was left running";
    }

    TEST_F (WholeRun, SigtermAfterCreateKeepsThePresetWholeAndOpensNothing)
    {
        const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        ASSERT_NE (browseAndCreate(), 0u) << "no message after Create";

        // The message is still open here. Closing it normally opens the folder, and quitting must
        // not count as closing it.
        kill (app->processId(), SIGTERM);

        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return app->hasEnded();
                                 }))
            << "SIGTERM did not end the program";
        EXPECT_EQ (app->exitStatus(), 0);
        EXPECT_EQ (readWholeFile (folder / "Piano.dspreset"), readWholeFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
        // The three entries are a.wav, b.wav and Piano.dspreset.
        EXPECT_EQ (std::distance (fs::directory_iterator (folder), fs::directory_iterator()), 3) << "a temporary file was left behind";
        EXPECT_TRUE (standIns->callsOf ("xdg-open").empty()) << "the folder was opened on the way out";
    }

    TEST_F (WholeRun, TwoPressesQueuedWhileTheProgramIsStoppedRunOneAction)
    {
        ASSERT_NO_FATAL_FAILURE (startApp());

        // Help is the sixth stop of the keyboard order, five after Browse, where the window opens.
        testsupport::focusWindow (display.connection(), mainWindow);
        for (int i = 0; i < 5; ++i)
            press ("Tab");

        // A stopped program reads no events, so both presses wait in its queue and the second is
        // already there when the first opens the message.
        kill (app->processId(), SIGSTOP);
        xdotool ({ "key", "space", "space" });
        kill (app->processId(), SIGCONT);

        const auto help = waitForMessageBox();
        ASSERT_NE (help, 0u) << "Help showed no message";
        letAppRun (1s);
        // Two windows are the main one and the help message. The check after closing covers the
        // other case, a second press held back until the message has gone.
        EXPECT_EQ (windows().size(), 2u) << "the second press opened a message inside the first";

        closeMessageBoxWithKey (help, "Return");
        letAppRun (1s);
        EXPECT_EQ (windows().size(), 1u) << "the second press ran after the first";
        closeAppExpectingStatusZero();
    }
} // namespace wholerun
