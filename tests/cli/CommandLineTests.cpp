/*
 * Runs the program on one fixed tree of folders for a table of command lines and compares the exit
 * status, both output streams and the set of presets left behind, and for some cases the preset's
 * bytes. Each test builds the tree in a temporary folder of its own, so no case meets the presets
 * of another. The order is fixed: lay out, hand the tree to the user the program runs as, run,
 * unlock, and only then check. Two further tests cover the help text and a working folder whose
 * name is not UTF-8.
 */
#include "CliProcess.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using clitest::CliStart;
using clitest::runCli;
using testfolders::bytesOf;
using testfolders::createEntries;
using testfolders::ScopedTempFolder;

namespace
{
    // Plain C++ containers: a test parameter lives until the process ends, after JUCE's
    // leak detector has counted what is left.
    struct CommandCase
    {
        const char* description;
        // "<root>" is replaced here as well, since the absolute path is not known until the test
        // runs.
        std::vector<std::string> arguments;
        int exitStatus;
        std::string out, err; // "<root>" stands for the test's folder
        // Paths relative to the test's folder. An empty set says that no preset may have been
        // written anywhere below it.
        std::set<std::string> presetsAfter; // every .dspreset there is afterwards
        // When null, the preset's bytes are not compared.
        const char* pianoPreset = nullptr; // the golden file Piano's preset must equal
    };

    std::ostream& operator<< (std::ostream& out, const CommandCase& c) { return out << c.description; }

    // 0x80 can only continue a UTF-8 sequence, and here nothing precedes it. The escape ends
    // before the k because k is not a hexadecimal digit.
    const std::string notUtf8Folder = "\x80kit";

    /** One layout for every case: folders, a library with and without subfolders, a file. */
    void makeLayout (const juce::File& root)
    {
        // A name ending in a slash is a folder. Piano's b.wav comes before its a.wav, so that the
        // order of creation differs from the order of the notes. Blocked holds a folder with the
        // very name its preset would take.
        createEntries (root,
                       { "Piano/", "Piano/b.wav", "Piano/a.wav", "Drums/", "Drums/kick.wav", "Empty/", "Empty/notes.txt", "notes.txt", "Library/", "Library/Piano/", "Library/Piano/a.wav", "Library/Piano/b.wav", "Library/Drums/", "Library/Drums/kick.wav", "Library/Docs/", "Library/Docs/readme.txt", "Library/cover.png", "Flat/", "Flat/a.wav", "Kit/", "Kit/a.wav", "Blocked/", "Blocked/a.wav", "Blocked/Blocked.dspreset/", "Locked/", "Locked/a.wav" });

        const auto rootPath = root.getFullPathName().toStdString() + "/";
        // The link's target does not exist, so gone.wav has a sample's name without being a
        // regular file.
        ASSERT_EQ (symlink ("missing.wav", (rootPath + "Kit/gone.wav").c_str()), 0);
        // Made with mkdir() on the raw bytes, because the name is not valid text.
        ASSERT_EQ (mkdir ((rootPath + notUtf8Folder).c_str(), 0755), 0);
        // Locked comes last: its a.wav has to be inside before the mode shuts the folder.
        ASSERT_EQ (chmod ((rootPath + "Locked").c_str(), 0), 0);
    }

    /** Root reads a folder whatever its mode, so root runs the program as nobody, whose
        the layout then is (the folder at mode 0 stays unreadable to its owner).
    */
    void giveLayoutToProgramsUser (const juce::File& root)
    {
        // Without root the program runs as the user who made the tree and owns it already.
        if (! clitest::runningAsRoot())
            return;

        const auto top = std::filesystem::u8path (root.getFullPathName().toStdString());
        // The iterator below visits what is in the folder but not the folder itself, which the
        // program's user needs to own as well.
        ASSERT_EQ (lchown (top.c_str(), clitest::nobody, clitest::nobody), 0);

        // lchown() changes the link itself. chown() would follow Kit/gone.wav to its missing
        // target and fail.
        for (const auto& entry : std::filesystem::recursive_directory_iterator (top))
            ASSERT_EQ (lchown (entry.path().c_str(), clitest::nobody, clitest::nobody), 0) << entry.path();
    }

    // Opens Locked again, so that it can be searched for presets and removed with the rest. Call
    // it after the run and before the checks.
    void unlock (const juce::File& root)
    {
        chmod ((root.getFullPathName() + "/Locked").toRawUTF8(), 0755);
    }

    /** The presets below the folder, by their paths relative to it. */
    std::set<std::string> presetsUnder (const juce::File& root)
    {
        // A set, because the order in which the folders are walked is not fixed.
        std::set<std::string> presets;

        // Only files are taken, so the folder Blocked/Blocked.dspreset is not counted as a preset.
        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*.dspreset", juce::File::findFiles))
            presets.insert (entry.getFile().getRelativePathFrom (root).toStdString());

        return presets;
    }

    std::string withRoot (std::string text, const juce::File& root)
    {
        const auto rootPath = root.getFullPathName().toStdString();

        // The search goes on behind the inserted path, so the path's own text is never searched.
        // The 6 is the length of "<root>".
        for (auto at = text.find ("<root>"); at != std::string::npos; at = text.find ("<root>", at + rootPath.size()))
            text.replace (at, 6, rootPath);

        return text;
    }

    juce::File golden (const char* name)
    {
        return juce::File (QUILLORY_GOLDEN_DIR).getChildFile (name);
    }

    class CommandLines : public testing::TestWithParam<CommandCase>
    {
    };

    const std::string created2 = "Created preset with 2 samples.\n";
    // Ends the message of each command line that is refused with status 2.
    const std::string usage = " (see quillory-cli --help)\n";
    // Left open at the end: a case adds the refused value in quotes, then the usage hint.
    const std::string badNote = "quillory-cli: --first-note takes a note number from 0 to 127, not ";
    const std::string noAudio = "No audio files (WAV or AIF) found in this folder.\n";
    // Built from noAudio, so it has to be defined after it.
    const std::string skipped = "Skipped: " + noAudio;
} // namespace

TEST_P (CommandLines, ExitWithTheirStatusPrintTheWindowsTextsAndWriteOnlyWhatTheyName)
{
    const auto& c = GetParam();
    ScopedTempFolder temp;
    // An ASSERT in a helper leaves only the helper. The wrapper ends the test as well, so the
    // program does not run on half a layout.
    ASSERT_NO_FATAL_FAILURE (makeLayout (temp.root));
    ASSERT_NO_FATAL_FAILURE (giveLayoutToProgramsUser (temp.root));

    std::vector<std::string> arguments;

    for (const auto& argument : c.arguments)
        arguments.push_back (withRoot (argument, temp.root));

    // As root the program has to run as nobody, or Locked would be readable and its case would not
    // fail as expected. The false keeps standard output on a pipe.
    const auto result = runCli (arguments, CliStart { temp.root.getFullPathName().toStdString(), false, clitest::runningAsRoot() });
    // Done straight after the run, before a check can end the test and leave the folder shut.
    unlock (temp.root);

    EXPECT_EQ (result.exitStatus, c.exitStatus);
    EXPECT_EQ (result.out, withRoot (c.out, temp.root));
    EXPECT_EQ (result.err, withRoot (c.err, temp.root));
    // The whole set is compared, so a preset written beside the named folders fails the case just
    // as a missing one does.
    EXPECT_EQ (presetsUnder (temp.root), c.presetsAfter);

    if (c.pianoPreset != nullptr)
    {
        EXPECT_EQ (bytesOf (temp.root.getChildFile ("Piano/Piano.dspreset")), bytesOf (golden (c.pianoPreset)));
    }
}

// Status 2 stands for a command line that is refused, and then nothing is written, even for a good
// folder beside the bad option. Status 1 means that a folder failed while the others were still
// done. A folder without audio fails when named itself but is only skipped inside a library. The
// note limit shows in Piano's two samples: from 127 only one fits, from 126 they take 126 and 127.
INSTANTIATE_TEST_SUITE_P (
    QuilloryCli,
    CommandLines,
    testing::Values (
        CommandCase { "one folder", { "Piano" }, 0, "Piano: " + created2, "", { "Piano/Piano.dspreset" }, "Piano.dspreset" },
        CommandCase { "a first note", { "--first-note", "36", "Piano" }, 0, "Piano: " + created2, "", { "Piano/Piano.dspreset" }, "Piano-first-note-36.dspreset" },
        CommandCase { "a first note after an equals sign", { "--first-note=36", "Piano" }, 0, "Piano: " + created2, "", { "Piano/Piano.dspreset" }, "Piano-first-note-36.dspreset" },
        CommandCase { "notes stop at 127", { "--first-note", "127", "Piano" }, 0, "Piano: Created preset with 1 samples.\n", "", { "Piano/Piano.dspreset" } },
        CommandCase { "several folders, an absolute path among them", { "Piano", "<root>/Drums" }, 0, "Piano: " + created2 + "<root>/Drums: Created preset with 1 samples.\n", "", { "Piano/Piano.dspreset", "Drums/Drums.dspreset" } },
        CommandCase { "a folder named through . and ..", { "Piano/.", "Library/../Drums/" }, 0, "Piano/.: " + created2 + "Library/../Drums/: Created preset with 1 samples.\n", "", { "Piano/Piano.dspreset", "Drums/Drums.dspreset" }, "Piano.dspreset" },
        CommandCase { "an empty folder name", { "", "Drums" }, 1, "Drums: Created preset with 1 samples.\n", ": This folder does not exist.\n", { "Drums/Drums.dspreset" } },
        CommandCase { "note 128", { "--first-note", "128", "Piano" }, 2, "", badNote + "\"128\"" + usage, {} },
        CommandCase { "note -1", { "--first-note", "-1", "Piano" }, 2, "", badNote + "\"-1\"" + usage, {} },
        CommandCase { "note 6x", { "--first-note", "6x", "Piano" }, 2, "", badNote + "\"6x\"" + usage, {} },
        CommandCase { "an empty note", { "--first-note", "", "Piano" }, 2, "", badNote + "\"\"" + usage, {} },
        CommandCase { "an empty note after an equals sign", { "--first-note=", "Piano" }, 2, "", badNote + "\"\"" + usage, {} },
        CommandCase { "no note after the option", { "Piano", "--first-note" }, 2, "", "quillory-cli: --first-note needs a note number from 0 to 127" + usage, {} },
        CommandCase { "an unknown option", { "--frobnicate", "Piano" }, 2, "", "quillory-cli: unknown option \"--frobnicate\"" + usage, {} },
        CommandCase { "an unknown short option", { "Piano", "-q" }, 2, "", "quillory-cli: unknown option \"-q\"" + usage, {} },
        CommandCase { "no folder", {}, 2, "", "quillory-cli: no folder given" + usage, {} },
        CommandCase { "no library", { "--each-subfolder", "--dry-run" }, 2, "", "quillory-cli: no library folder given" + usage, {} },
        CommandCase { "--version", { "--version" }, 0, "quillory-cli 1.0.0\n", "", {} },
        CommandCase { "a missing folder fails alone", { "Piano", "Missing", "Drums" }, 1, "Piano: " + created2 + "Drums: Created preset with 1 samples.\n", "Missing: This folder does not exist.\n", { "Piano/Piano.dspreset", "Drums/Drums.dspreset" } },
        CommandCase { "a file given as a folder", { "notes.txt" }, 1, "", "notes.txt: This is a file, not a folder.\n", {} },
        CommandCase { "an unreadable folder", { "Locked", "Drums" }, 1, "Drums: Created preset with 1 samples.\n", "Locked: This folder cannot be read: Permission denied\n", { "Drums/Drums.dspreset" } },
        CommandCase { "a folder without audio files fails", { "Empty" }, 1, "", "Empty: " + noAudio, {} },
        CommandCase { "a folder whose name is not UTF-8", { notUtf8Folder }, 1, "", notUtf8Folder + ": No preset can be named after this folder: the name is not valid UTF-8\n", {} },
        CommandCase { "a preset that cannot be written", { "Blocked" }, 1, "", "Blocked: The preset could not be written to\n  <root>/Blocked/Blocked.dspreset\n  A folder of that name is in the way\n  Any earlier preset of that name has been left as it was.\n", {} },
        CommandCase { "files left out are listed after the folder's line", { "Kit" }, 0, "Kit: Created preset with 1 samples.\n  Left out, because a preset cannot use them:\n  gone.wav: not a regular file\n", "", { "Kit/Kit.dspreset" } },
        CommandCase { "a library: folders without audio are skipped, files are not folders", { "--each-subfolder", "Library" }, 0, "Library/Docs: " + skipped + "Library/Drums: Created preset with 1 samples.\nLibrary/Piano: " + created2, "", { "Library/Drums/Drums.dspreset", "Library/Piano/Piano.dspreset" } },
        CommandCase { "a library given with a trailing slash", { "--each-subfolder", "Library/" }, 0, "Library/Docs: " + skipped + "Library/Drums: Created preset with 1 samples.\nLibrary/Piano: " + created2, "", { "Library/Drums/Drums.dspreset", "Library/Piano/Piano.dspreset" } },
        CommandCase { "a library without subfolders", { "--each-subfolder", "Flat" }, 0, "Flat: Skipped: No folder lies directly in this library.\n", "", {} },
        CommandCase { "a missing library and a file given as one", { "--each-subfolder", "Missing", "notes.txt" }, 1, "", "Missing: This folder does not exist.\nnotes.txt: This is a file, not a folder.\n", {} },
        CommandCase { "--dry-run writes nothing", { "--dry-run", "Piano", "Kit" }, 0, "Piano: Nothing written (dry run); the preset would have 2 samples:\n  60 a.wav\n  61 b.wav\nKit: Nothing written (dry run); the preset would have 1 samples:\n  60 a.wav\n  Left out, because a preset cannot use them:\n  gone.wav: not a regular file\n", "", {} },
        CommandCase { "--dry-run from a first note, over a library", { "--each-subfolder", "Library", "--dry-run", "--first-note", "126" }, 0, "Library/Docs: " + skipped + "Library/Drums: Nothing written (dry run); the preset would have 1 samples:\n  126 kick.wav\nLibrary/Piano: Nothing written (dry run); the preset would have 2 samples:\n  126 a.wav\n  127 b.wav\n", "", {} },
        CommandCase { "--quiet prints failures alone", { "--quiet", "Piano", "Missing" }, 1, "", "Missing: This folder does not exist.\n", { "Piano/Piano.dspreset" } },
        CommandCase { "--quiet with nothing failing prints nothing", { "--each-subfolder", "--quiet", "Library" }, 0, "", "", { "Library/Drums/Drums.dspreset", "Library/Piano/Piano.dspreset" } }),
    [] (const testing::TestParamInfo<CommandCase>& param)
    {
        // The index is the case's place in the list above, counted from 0. The descriptions hold
        // spaces, which a test name may not.
        return "case" + std::to_string (param.index);
    });

TEST (QuilloryCli, HelpNamesEveryOptionAndTheExitStatuses)
{
    ScopedTempFolder temp;
    // There is no Piano in this folder, so status 0 also shows that --help wins over the folders
    // given with it.
    const auto result = runCli ({ "--help", "Piano" }, CliStart { temp.root.getFullPathName().toStdString() });

    EXPECT_EQ (result.exitStatus, 0);
    EXPECT_EQ (result.err, "");

    // 130 and 143 are 128 plus the signal's number, 2 for SIGINT and 15 for SIGTERM.
    for (const auto* text : { "--first-note N", "--each-subfolder", "--dry-run", "--quiet", "--version", "LIBRARY...", "FOLDER...", "130 or 143" })
        EXPECT_NE (result.out.find (text), std::string::npos) << text;

    EXPECT_FALSE (temp.root.getChildFile ("Piano").exists());
}

TEST (QuilloryCli, AWorkingFolderWhoseNameIsNotUtf8FailsRelativePathsAlone)
{
    ScopedTempFolder temp;
    ASSERT_NO_FATAL_FAILURE (makeLayout (temp.root));
    const auto root = temp.root.getFullPathName().toStdString();

    // "." stands for the working folder, whose name cannot be used, while the absolute path does
    // not depend on it. Both are given in one run, to show that the first failure does not stop
    // the second.
    const auto result = runCli ({ ".", root + "/Piano" }, CliStart { root + "/" + notUtf8Folder });
    // The layout has Locked in it here too, though neither argument names it.
    unlock (temp.root);

    // One folder of the two failed, which is enough for status 1.
    EXPECT_EQ (result.exitStatus, 1);
    EXPECT_EQ (result.out, root + "/Piano: " + created2);
    EXPECT_EQ (result.err, ".: No preset can be named after this folder: the name is not valid UTF-8\n");
    EXPECT_EQ (presetsUnder (temp.root), std::set<std::string> { "Piano/Piano.dspreset" });
}
