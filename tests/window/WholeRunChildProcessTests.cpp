// What the program leaves of the programs it starts on the desktop: no zombie, no thread
// and no child of its own once a browser or a file manager has been opened.

#include "WholeRunFixture.h"

#include <gtest/gtest.h>

namespace wholerun
{
    TEST_F (WholeRun, LicenseClicksLeaveNoZombie)
    {
        ASSERT_NO_FATAL_FAILURE (startApp());

        for (int i = 0; i < 3; ++i)
            clickAt (licenseButton);

        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return standIns->callsOf ("xdg-open").size() == 3;
                                 }))
            << "the browser was not asked three times";

        // Each launch waits for a short-lived child of its own, which a busy machine can leave
        // a zombie for a moment: one reaped late is fine, one never reaped is the fault.
        const auto zombiesAtFirst = zombieChildrenOfApp();
        const auto allReaped = waitForApp ([this]
                                           {
                                               return zombieChildrenOfApp() == 0;
                                           },
                                           5s);
        EXPECT_TRUE (allReaped) << zombieChildrenOfApp() << " of " << zombiesAtFirst << " zombie children were never reaped";
        letAppRun (500ms);
        EXPECT_EQ (zombieChildrenOfApp(), 0) << "a zombie came after the children were reaped";
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, AFileManagerThatStaysOpenLeavesNoThreadOrChildAndQuittingIsImmediate)
    {
        const auto folder = makeSampleFolder ("Piano", { "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        standIns->makeOpenerStayRunning();
        ASSERT_NO_FATAL_FAILURE (startApp());

        browse();
        letAppRun (300ms);
        const auto threadsBefore = threadsOfApp();

        clickAt (createButton);
        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        closeMessageBox (messageBox);

        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return standIns->openerPid() > 0;
                                 }))
            << "xdg-open did not start";
        letAppRun (500ms);

        EXPECT_NE (parentAndStateOf (standIns->openerPid()).first, app->processId()) << "xdg-open is still a child of the program";

        // The launch's own short-lived thread and child can end a moment late on a busy machine:
        // one that ends late is fine, one left behind is the fault.
        EXPECT_TRUE (waitForApp ([&]
                                 {
                                     return threadsOfApp() == threadsBefore;
                                 },
                                 5s))
            << "a thread was left behind: " << threadsOfApp() << " threads, " << threadsBefore << " before";
        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return zombieChildrenOfApp() == 0;
                                 },
                                 5s))
            << zombieChildrenOfApp() << " zombie children were never reaped";

        const auto closing = std::chrono::steady_clock::now();
        closeAppExpectingStatusZero();
        EXPECT_LT (std::chrono::steady_clock::now() - closing, 5s) << "quitting waited for the file manager";
    }
} // namespace wholerun
