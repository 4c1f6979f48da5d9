/*
 * Checks what is left when a run over several folders is disturbed. The parameterised test signals
 * the real program in the middle of a large library and then inspects each folder. The other two
 * call runFolders() in this process, where the output callback and the stop callback let them act
 * at an exact point between two folders instead of relying on timing.
 */
#include "BatchRun.h"
#include "CliProcess.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using clitest::CliProcess;
using clitest::CliStart;
using testfolders::bytesOf;
using testfolders::createEntries;
using testfolders::ScopedTempFolder;

namespace
{
    // The signal has to land while work remains: it is sent once the eleventh folder is reported,
    // with 989 still to come.
    constexpr int numberOfFolders = 1000;

    juce::String folderName (int i)
    {
        // Padding to four digits, as in F0007, makes the order by name the order by number, which
        // the checks for a gap rely on.
        return "F" + juce::String (i).paddedLeft ('0', 4);
    }

    /** Every name that is neither a sample nor the folder's preset. */
    std::vector<std::string> strayFilesIn (const juce::File& library)
    {
        std::vector<std::string> stray;

        for (const auto& entry : std::filesystem::recursive_directory_iterator (std::filesystem::u8path (library.getFullPathName().toStdString())))
        {
            const auto name = entry.path().filename().string();

            // A preset counts as expected only in the folder it is named after: F0003.dspreset is
            // fine in F0003 and stray elsewhere.
            if (! entry.is_directory() && name != "a.wav" && name != "b.wav" && name != entry.path().parent_path().filename().string() + ".dspreset")
                stray.push_back (entry.path().string());
        }

        return stray;
    }

    class Interruption : public testing::TestWithParam<int>
    {
    };
} // namespace

TEST_P (Interruption, DuringABatchLeavesOnlyWholePresetsAndNoTemporaryFile)
{
    const auto signalNumber = GetParam();
    ScopedTempFolder temp;
    const auto library = temp.root.getChildFile ("Library");

    library.createDirectory();

    for (int i = 0; i < numberOfFolders; ++i)
    {
        const auto name = folderName (i);
        ASSERT_NO_FATAL_FAILURE (createEntries (library, { name + "/", name + "/a.wav", name + "/b.wav" }));
    }

    CliProcess cli ({ "--each-subfolder", "Library" }, CliStart { temp.root.getFullPathName().toStdString() });
    // Waiting for a reported line, not for a fixed time, makes sure that presets exist when the
    // signal is sent.
    ASSERT_TRUE (cli.waitForOutput ("Library/F0010: ", std::chrono::seconds (120))) << "the run did not get going";
    // Sent before finish(), which reaps the process and clears its number.
    kill (cli.processId(), signalNumber);
    const auto result = cli.finish (std::chrono::seconds (120));

    // finish() gives -1 for a process killed by a signal, so 143 for SIGTERM or 130 for SIGINT
    // shows that the program caught it and ended by itself.
    EXPECT_EQ (result.exitStatus, 128 + signalNumber);
    EXPECT_EQ (strayFilesIn (library), std::vector<std::string>());

    // The folders are done in order: every preset before the last one written is there, and
    // each is the whole document.
    const auto golden = bytesOf (juce::File (QUILLORY_GOLDEN_DIR).getChildFile ("Piano.dspreset"));
    // Counts up to the first folder without a preset. With presets in F0000 to F0011 it stops at
    // 12.
    int written = 0;

    while (written < numberOfFolders && library.getChildFile (folderName (written)).getChildFile (folderName (written) + ".dspreset").existsAsFile())
        ++written;

    for (int i = 0; i < numberOfFolders; ++i)
    {
        const auto preset = library.getChildFile (folderName (i)).getChildFile (folderName (i) + ".dspreset");
        // Beyond the first gap no preset may exist, so a folder done out of turn fails here.
        ASSERT_EQ (preset.existsAsFile(), i < written) << preset.getFullPathName();

        if (i < written)
        {
            // One golden file serves for all of them, because each folder holds the same two
            // sample names. A preset cut short would differ.
            ASSERT_EQ (bytesOf (preset), golden) << preset.getFullPathName();
        }
    }

    // F0000 to F0010 are eleven folders, and the last of them had been reported before the signal
    // was sent.
    EXPECT_GE (written, 11);
    EXPECT_EQ (std::count (result.out.begin(), result.out.end(), '\n'), written) << "a line for each preset written, and no other";
}

INSTANTIATE_TEST_SUITE_P (QuilloryCli, Interruption, testing::Values (SIGTERM, SIGINT), [] (const testing::TestParamInfo<int>& param)
                          {
                              // The names are spelled out because signal numbers would say little
                              // in a test's name.
                              return param.param == SIGTERM ? std::string ("SIGTERM") : std::string ("SIGINT");
                          });

TEST (QuilloryCli, AFolderThatVanishesBeforeItsTurnFailsAloneAndTheRunGoesOn)
{
    ScopedTempFolder temp;
    const auto library = temp.root.getChildFile ("Library");
    createEntries (temp.root, { "Library/", "Library/A/", "Library/A/a.wav", "Library/B/", "Library/B/b.wav", "Library/C/", "Library/C/c.wav" });

    CliOptions options;
    options.eachSubfolder = true;
    options.folders = { library.getFullPathName().toStdString() };

    // B is listed with the others, then goes while A is being reported.
    std::string out, err;
    // Called with the bytes to print. The first call reports A, which is after the library was
    // listed and before B's turn; later calls find B gone already.
    OutputChannel standardOutput { [&] (const std::string& bytes)
                                   {
                                       out += bytes;
                                       library.getChildFile ("B").deleteRecursively();
                                   },
                                   false };
    OutputChannel standardError { [&] (const std::string& bytes)
                                  {
                                      err += bytes;
                                  },
                                  false };
    ReportPrinter printer (standardOutput, standardError, false);

    // The callback is asked whether to stop, and 0 means to go on.
    const auto status = runFolders (options, printer, []
                                    {
                                        return 0;
                                    });

    const auto shown = library.getFullPathName().toStdString();
    EXPECT_EQ (status, exitSomeFolderFailed);
    // The folders are shown under the absolute path given in the options. C's line proves that the
    // run went on after B.
    EXPECT_EQ (out, shown + "/A: Created preset with 1 samples.\n" + shown + "/C: Created preset with 1 samples.\n");
    EXPECT_EQ (err, shown + "/B: This folder does not exist.\n");
    EXPECT_TRUE (library.getChildFile ("C/C.dspreset").existsAsFile());
}

TEST (QuilloryCli, AStopAskedForBeforeAFolderEndsTheRunThereWithItsStatus)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "A/", "A/a.wav", "B/", "B/b.wav" });

    CliOptions options;
    options.folders = { temp.root.getChildFile ("A").getFullPathName().toStdString(), temp.root.getChildFile ("B").getFullPathName().toStdString() };

    // Counts how often the run asks whether to stop.
    int asked = 0;
    ReportPrinter printer ({ [] (const std::string&) {}, false }, { [] (const std::string&) {}, false }, false);
    const auto status = runFolders (options, printer, [&asked]
                                    {
                                        // The first question gets 0 and A is done; the second gets
                                        // 143, before B is begun.
                                        return ++asked > 1 ? 143 : 0;
                                    });

    // The callback's number comes back unchanged as the status of the run.
    EXPECT_EQ (status, 143);
    EXPECT_TRUE (temp.root.getChildFile ("A/A.dspreset").existsAsFile());
    // exists() and not existsAsFile(), so that nothing at all may bear the preset's name.
    EXPECT_FALSE (temp.root.getChildFile ("B/B.dspreset").exists());
}
