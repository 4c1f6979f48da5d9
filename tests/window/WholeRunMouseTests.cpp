// The whole run with the mouse: Browse, a note, Create and the folder opened, the warnings
// when there is nothing to write, and the License button.

#include "WebAddresses.h"
#include "WholeRunFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace wholerun
{
    namespace
    {
        // One row of the table behind WarningRuns. The test queues the answers before the program
        // starts and then clicks Browse the given number of times, so a row needs one answer for
        // each click; with zero clicks the list stays empty.
        struct WarningCase
        {
            const char* description;
            std::vector<std::string> chooserAnswers; // "FOLDER" stands for the prepared folder
            int browseClicks;
            std::vector<std::string> folderFiles;
        };

        // GoogleTest prints a parameter through this operator when it names the case. It is found
        // by argument-dependent lookup, so it has to stay in the namespace of WarningCase; without
        // it the raw bytes of the struct would be printed.
        std::ostream& operator<< (std::ostream& out, const WarningCase& c) { return out << c.description; }

        // TEST_P needs a fixture that carries the parameter; the start and the clicks come from
        // WholeRun unchanged.
        class WarningRuns : public WholeRun, public testing::WithParamInterface<WarningCase>
        {
        };
    } // namespace

    TEST_F (WholeRun, BrowseChooseNoteCreateThenTheFolderOpensAfterTheMessage)
    {
        const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        // A fatal assertion inside startApp returns from startApp alone, so this macro is what
        // ends the test as well.
        ASSERT_NO_FATAL_FAILURE (startApp());

        browse();
        // Fatal, because front() on an empty list of calls is undefined.
        ASSERT_EQ (standIns->callsOf ("zenity").size(), 1u);
        EXPECT_EQ (standIns->callsOf ("zenity").front(),
                   (std::vector<std::string> { "--file-selection", "--title=Open Folder", "--directory", "--filename=" + root.string() + "/", "--attach=" + std::to_string (mainWindow) }))
            << "zenity was not started in the home folder, over the window";

        // The click puts the keyboard focus on the box, so the digits that follow land there. The
        // golden file compared below was made for a first note of 36.
        clickAt (startKeyValueBox);
        type ("36");
        press ("Return");
        clickAt (createButton);

        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_EQ (readWholeFile (folder / "Piano.dspreset"), readWholeFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano-first-note-36.dspreset"));
        // Checked while the box is still open, as the order matters: the folder may open only once
        // the message is closed.
        EXPECT_TRUE (standIns->callsOf ("xdg-open").empty()) << "the folder opened before the message was closed";

        closeMessageBox (messageBox);

        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
        // The wait above ends at the first call. This pause gives a second one time to show, so
        // the comparison below stands for exactly one call with one argument.
        letAppRun (500ms);
        EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));

        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, CreateWritesTheBytesQuilloryCliWritesForTheSameFolder)
    {
        // The names cover characters that XML escapes, a two-byte UTF-8 letter and a byte that is
        // not valid UTF-8. The last literal is split because b, a and d are hex digits and would
        // otherwise be read as part of the \x80 escape.
        const std::vector<std::string> files { "b.wav", "a.wav", "R&B 'live'.wav", "Fl\xc3\xb6te C4.aif", "\x80"
                                                                                                          "bad.wav" };
        const auto folder = makeSampleFolder ("Kit", files);
        // The preset is named after its folder, so the twin has the same last name under another
        // parent. Each program then writes its own Kit.dspreset and neither replaces the other's.
        const auto twin = makeSampleFolder ("twin/Kit", files);
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        const auto messageBox = browseAndCreate();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        closeMessageBox (messageBox);
        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
        closeAppExpectingStatusZero();

        testsupport::ChildProgram cli (QUILLORY_CLI_PATH, { twin.string() }, {});
        ASSERT_EQ (cli.waitForExit (60s), 0) << "quillory-cli failed";

        // Two presets that both left out a sample would still be equal, so one name is looked for
        // before the comparison.
        const auto created = readWholeFile (folder / "Kit.dspreset");
        EXPECT_NE (created.find ("path= \"Fl\xc3\xb6te C4.aif\""), std::string::npos) << "the window's preset lacks a sample";
        EXPECT_EQ (readWholeFile (twin / "Kit.dspreset"), created);
    }

    TEST_F (WholeRun, WithoutASessionBusItStartsCreatesAndQuitsAndPrintsNothing)
    {
        // The screen-reader bridge looks for the session bus and finds none at the address.
        const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        // The address is well formed but names a path in the test's folder that the test doesn't
        // create.
        ASSERT_NO_FATAL_FAILURE (startApp ({}, { "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus-here").string() }));

        const auto messageBox = browseAndCreate();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_TRUE (fs::exists (folder / "Piano.dspreset"));
        closeMessageBox (messageBox);
        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";

        // The program has to end before its error log is read, or late output would be missed.
        closeAppExpectingStatusZero();

        // Nothing is printed but what a debug build of JUCE prints of itself: its version, and
        // the X errors it reports on a display without a window manager.
        std::istringstream lines (readWholeFile (errorLog));
        std::string printed;

        // rfind with position 0 matches only at the start of a line. In a build that is not a
        // debug one no line is skipped, and even an empty line adds a line feed and fails the
        // check.
        for (std::string line; std::getline (lines, line);)
            if (! (QUILLORY_APP_IS_DEBUG_BUILD && (line.rfind ("JUCE v", 0) == 0 || line.rfind ("ERROR: X returned ", 0) == 0)))
                printed += line + "\n";

        EXPECT_EQ (printed, "");
    }

    TEST_P (WarningRuns, ShowAWarningAndWriteAndOpenNothing)
    {
        const auto folder = makeSampleFolder ("Kit", GetParam().folderFiles);
        std::vector<std::string> answers;

        // For example, { "FOLDER", "CANCEL" } becomes the prepared folder's path followed by
        // "CANCEL".
        for (const auto& answer : GetParam().chooserAnswers)
            answers.push_back (answer == "FOLDER" ? folder.string() : answer);

        standIns->answerChooserWith (answers);
        ASSERT_NO_FATAL_FAILURE (startApp());

        // browse() waits for the label to change, so each answer has to differ in effect from the
        // one before: a folder and then CANCEL works, two cancels in a row would not.
        for (int i = 0; i < GetParam().browseClicks; ++i)
            browse();

        clickAt (createButton);

        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no warning after Create";
        closeMessageBox (messageBox);

        letAppRun (500ms);
        expectNoPresetAndNothingOpened (folder);
        closeAppExpectingStatusZero();
    }

    // In the second row the folder does hold audio, so the warning shows that a cancelled Browse
    // drops the earlier choice.
    INSTANTIATE_TEST_SUITE_P (WholeRun,
                              WarningRuns,
                              testing::Values (WarningCase { "Create before any Browse", {}, 0, { "a.wav" } },
                                               WarningCase { "Browse, a cancelled Browse, then Create", { "FOLDER", "CANCEL" }, 2, { "a.wav" } },
                                               WarningCase { "a folder without audio files", { "FOLDER" }, 1, { "notes.txt" } }),
                              [] (const testing::TestParamInfo<WarningCase>& info)
                              {
                                  // Test names may not hold blanks or commas, so the index is used
                                  // instead of the description: case0 to case2, in the order of
                                  // the rows.
                                  return "case" + std::to_string (info.index);
                              });

    TEST_F (WholeRun, LicenseOpensTheLicencePageAndShowsNoWindow)
    {
        ASSERT_NO_FATAL_FAILURE (startApp());

        clickAt (licenseButton);

        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "no browser was asked";
        letAppRun (500ms);
        EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { QUILLORY_LICENCE_ADDRESS } }));
        // The main window alone is left, so no message box came with the page.
        EXPECT_EQ (windows().size(), 1u);
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, TheChosenFolderIsUsedExactlyWithBlanksAndALineFeedInItsName)
    {
        // The name that would remain of " Kit\nB " if it were cut at the line feed and trimmed. A
        // preset made from such a shortened path would land here.
        const auto sibling = makeSampleFolder ("Kit", { "other.wav" });
        const auto folder = makeSampleFolder (" Kit\nB ", { "b.wav", "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        const auto messageBox = browseAndCreate();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        // The golden file comes from a folder of another name; the same two samples have to give
        // the same bytes.
        EXPECT_EQ (readWholeFile (folder / " Kit\nB .dspreset"), readWholeFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
        EXPECT_FALSE (fs::exists (sibling / "Kit.dspreset")) << "the preset went to the folder without the blanks";
        closeMessageBox (messageBox);

        ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
        EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, AFolderWhosePathIsNotUtf8GetsAWarningAndNothingIsWritten)
    {
        // Joined at run time because c and e are hex digits and would extend the escape. No UTF-8
        // character can begin with the byte 0x80.
        const auto folder = makeSampleFolder (std::string ("\x80") + "cello", { "a.wav" });
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        // A plain click, since browse() waits for a changed label and here a message box opens
        // instead.
        clickAt (browseButton);
        const auto warning = waitForMessageBox();
        ASSERT_NE (warning, 0u) << "no warning after Browse";
        EXPECT_EQ (standIns->callsOf ("zenity").size(), 1u);
        closeMessageBox (warning);

        // The label went back to "(No folder defined)", so Create only asks for a folder.
        clickAt (createButton);
        const auto noFolder = waitForMessageBox();
        ASSERT_NE (noFolder, 0u) << "no warning after Create";
        closeMessageBox (noFolder);

        letAppRun (500ms);
        // The one entry is a.wav, so a file written under whatever name would raise the count.
        EXPECT_EQ (std::distance (fs::directory_iterator (folder), fs::directory_iterator()), 1) << "something was written";
        expectNoPresetAndNothingOpened (folder);
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, WhileTheChooserIsOpenThePanelTakesNoClicks)
    {
        const auto folder = makeSampleFolder ("Piano", { "a.wav" });
        // Three seconds leave room for both clicks and the one-second pause while the chooser is
        // still open.
        standIns->delayChooserAnswers ("3");
        standIns->answerChooserWith ({ folder.string() });
        ASSERT_NO_FATAL_FAILURE (startApp());

        // browse() would return only after the answer, too late to click beside an open chooser.
        clickAt (browseButton);
        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return ! standIns->callsOf ("zenity").empty();
                                 }));
        clickAt (createButton);
        clickAt (helpButton);
        letAppRun (1s);
        // Either click would have opened a message box, Create for want of a folder and Help with
        // its text.
        EXPECT_EQ (windows().size(), 1u) << "a click reached the panel while the chooser was open";

        // Once the chooser has answered, the panel works as before.
        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return fs::exists (root / "taken-answer");
                                 }));
        letAppRun (500ms);
        clickAt (createButton);
        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no message after Create";
        EXPECT_TRUE (fs::exists (folder / "Piano.dspreset"));
        closeMessageBox (messageBox);
        closeAppExpectingStatusZero();
    }
} // namespace wholerun
