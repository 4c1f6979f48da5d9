// The folder chooser other than a working zenity: none on PATH, one that fails, and kdialog
// in its place with the log lines KDE writes.

#include "ChooserChatter.h"
#include "WholeRunFixture.h"

#include <gtest/gtest.h>

namespace wholerun
{
    namespace
    {
        struct ChooserFailure
        {
            const char* description;
            const char* answer; // nullptr: no chooser at all
        };

        std::ostream& operator<< (std::ostream& out, const ChooserFailure& c) { return out << c.description; }

        class ChooserFailures : public WholeRun, public testing::WithParamInterface<ChooserFailure>
        {
        };
    } // namespace

    TEST_P (ChooserFailures, OfferJuceOwnFolderDialogInstead)
    {
        const auto chooserThere = GetParam().answer != nullptr;

        if (chooserThere)
            standIns->answerChooserWith ({ GetParam().answer });
        else
            standIns->removeChooser();

        // The dialog opens in the program's working folder. One holding a name that is not
        // UTF-8 is listed safely (the sanitizer build reports any read past the name's end).
        // JUCE 7.0.5 copied such a name into a buffer sized by its decoding: here 11 bytes for 21.
        std::string overlongPairs;
        for (int i = 0; i < 10; ++i)
            overlongPairs += "\xc0\xa9";
        makeSampleFolder ("x" + overlongPairs, {});
        makeSampleFolder ("Kit", {});
        const auto testsFolder = fs::current_path();
        fs::current_path (root);
        const auto started = startAppOrFail (standIns->pathVariableWithStandInsOnly());
        fs::current_path (testsFolder);
        ASSERT_TRUE (started);

        clickAt (browseButton);
        const auto dialog = waitForWindowTitled ("Open Folder");
        ASSERT_NE (dialog, 0u) << "no folder dialog appeared";
        EXPECT_EQ (standIns->callsOf ("zenity").size(), chooserThere ? 1u : 0u);
        letAppRun (1s);

        testsupport::focusWindow (display.connection(), dialog);
        xdotool ({ "key", "Escape" });
        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty();
                                 }))
            << "Escape did not close the folder dialog";

        closeAppExpectingStatusZero();
    }

    INSTANTIATE_TEST_SUITE_P (WholeRun,
                              ChooserFailures,
                              testing::Values (ChooserFailure { "neither zenity nor kdialog", nullptr },
                                               ChooserFailure { "zenity exits with an error", "ERROR" },
                                               ChooserFailure { "zenity exits 1 as GTK cannot open the display", "FAIL" }),
                              [] (const testing::TestParamInfo<ChooserFailure>& param)
                              {
                                  return std::string (param.param.answer == nullptr ? "noChooser" : param.param.answer[0] == 'E' ? "chooserFails"
                                                                                                                                 : "chooserFailsLikeCancel");
                              });

    TEST_F (WholeRun, WithoutZenityKdialogIsTheChooserAndItsLogLinesChangeNothing)
    {
        // KDE's dialog writes its log lines on every run: a cancel stays a cancel, and a choice
        // comes back exactly.
        const auto folder = makeSampleFolder (" Kl\xc3\xa4nge ", { "a.wav" });
        standIns->replaceZenityWithKdialog();
        standIns->makeChooserChatter (testsupport::plasmaDialogStartChatter() + testsupport::plasmaDialogChoiceChatter (folder.string()));
        standIns->answerChooserWith ({ "CANCEL", folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp (standIns->pathVariableWithStandInsOnly()));

        clickAt (browseButton);
        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return standIns->callsOf ("kdialog").size() == 1;
                                 }));
        letAppRun (1s);
        EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "a second folder dialog opened after Cancel";

        browse ("kdialog");

        const auto calls = standIns->callsOf ("kdialog");
        ASSERT_EQ (calls.size(), 2u);
        EXPECT_EQ (calls[1], (std::vector<std::string> { "--title=Open Folder", "--attach", std::to_string (mainWindow), "--getexistingdirectory", root.string() }));

        clickAt (createButton);
        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_TRUE (fs::exists (folder / " Kl\xc3\xa4nge .dspreset"));
        closeMessageBox (messageBox);
        closeAppExpectingStatusZero();
    }
} // namespace wholerun
