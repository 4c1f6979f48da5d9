/*
 * Makes the same folder twice, under two temporary roots, and runs the preset generator in this
 * process on one and the command-line program on the other. The two results must agree in whether
 * a preset exists, in its bytes, in the first line reported and in the number of entries left in
 * the folder. A table of folders drives the parameterised test. The last test also holds both
 * presets against a stored golden file, so that a change made to both alike still shows.
 */
#include "CliProcess.h"
#include "HostileNameCases.h"
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "RealFolderCases.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

using clitest::CliStart;
using clitest::runCli;
using testfolders::bytesOf;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;

namespace
{
    struct SameFolder
    {
        std::string description;
        std::string folderName;
        // Made in this order by makeFolder, in both roots.
        std::vector<realfolders::Entry> entries;
        int firstNote = 60;
    };

    // GoogleTest prints a failing parameter through this, so it must stay in the namespace of
    // SameFolder to be found.
    std::ostream& operator<< (std::ostream& out, const SameFolder& f) { return out << f.description; }

    std::vector<SameFolder> sameFolderCases()
    {
        using realfolders::Kind;
        std::vector<SameFolder> cases;

        for (const auto& real : realfolders::realFolderCases())
            cases.push_back ({ real.description, real.folderName, real.entries });

        // The hostile name lies between two plain ones, so its effect on the files before and
        // after it is compared too.
        for (const auto& hostile : hostilenames::hostileNameCases())
            cases.push_back ({ hostile.description, "Kit", { { Kind::riffSample, "a.wav" }, { Kind::riffSample, hostile.bytes }, { Kind::riffSample, "z.wav" } } });

        std::vector<realfolders::Entry> many;

        // The names run from s1000.wav to s1129.wav. Equal length makes their text order the same
        // as their number order.
        for (int i = 0; i < 130; ++i)
            many.push_back ({ Kind::riffSample, "s" + std::to_string (1000 + i) + ".wav" });

        // Notes end at 127, so 130 files do not fit from either start: from 0 there are 128 notes
        // and 2 files too many, from 60 there are 68 notes and 62 too many.
        cases.push_back ({ "130 files, from note 0", "Many", many, 0 });
        cases.push_back ({ "130 files, from note 60", "Many", many, 60 });
        cases.push_back ({ "FAT short names and exFAT's punctuation", "PIANO", { { Kind::riffSample, "PIANO~1.WAV" }, { Kind::riffSample, "PIANO~2.AIF" }, { Kind::riffSample, "a+b,c;d=e[f].wav" }, { Kind::riffSample, "R&B 'live'.aiff" } } });
        cases.push_back ({ "an empty folder", "Empty", {} });
        // Two files but a single note left, so only one of them can get a note.
        cases.push_back ({ "a note of 127", "Kit", { { Kind::riffSample, "a.wav" }, { Kind::riffSample, "b.wav" } }, 127 });
        return cases;
    }

    /** Makes the case's folder under the root and gives its path. */
    std::string makeFolder (const juce::File& root, const SameFolder& c)
    {
        const auto path = root.getFullPathName().toStdString() + "/" + c.folderName;
        // An EXPECT, because an ASSERT returns without a value and this function gives a path. The
        // caller looks at HasFailure() instead.
        EXPECT_EQ (mkdir (path.c_str(), 0755), 0) << "cannot make the folder";

        for (const auto& entry : c.entries)
            realfolders::makeEntry (path, entry);

        return path;
    }

    class SameFolders : public testing::TestWithParam<SameFolder>
    {
    };
} // namespace

TEST_P (SameFolders, GetTheWindowsPresetByteForByteAndItsMessage)
{
    const auto& c = GetParam();
    ScopedTempFolder windowRoot, cliRoot;

    // The folder has the same name under both roots, so a preset named after it can match. The
    // path is UTF-8 bytes and has to be decoded as such.
    const juce::File windowFolder (juce::String::fromUTF8 (makeFolder (windowRoot.root, c).c_str()));
    const juce::File cliFolder (juce::String::fromUTF8 (makeFolder (cliRoot.root, c).c_str()));
    ASSERT_FALSE (HasFailure());

    RecordingEffects recording (presetFileFor (windowFolder));
    generatePreset (windowFolder, c.firstNote, presetTemplateText, recording.effects());
    // The folder is given relative to the working folder, so the program's line begins with the
    // bare name whatever the root is.
    const auto result = runCli ({ "--first-note", std::to_string (c.firstNote), c.folderName }, CliStart { cliRoot.root.getFullPathName().toStdString() });

    const auto windowPreset = presetFileFor (windowFolder);
    const auto cliPreset = presetFileFor (cliFolder);
    // Equal existence comes first: the checks below use the window's preset to decide what is
    // expected of both.
    ASSERT_EQ (cliPreset.existsAsFile(), windowPreset.existsAsFile());

    if (windowPreset.existsAsFile())
    {
        EXPECT_EQ (bytesOf (cliPreset), bytesOf (windowPreset));
    }

    // A folder that yields no preset, such as the empty one, has to end with status 1.
    EXPECT_EQ (result.exitStatus, windowPreset.existsAsFile() ? 0 : 1);

    // The program's first line is the window's message's, after the folder; a path in it is
    // the program's own folder's.
    ASSERT_EQ (recording.messages.size(), 1u);
    const auto windowFirstLine = recording.messages.front().text.upToFirstOccurrenceOf ("\n", false, false);
    // The line goes to one stream on success and to the other on failure; joining them lets one
    // comparison serve both.
    const auto printed = result.out + result.err;
    EXPECT_EQ (printed.substr (0, printed.find ('\n')), c.folderName + ": " + windowFirstLine.toStdString());
    EXPECT_EQ (testfolders::numberOfEntriesIn (cliFolder), testfolders::numberOfEntriesIn (windowFolder)) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P (
    QuilloryCli,
    SameFolders,
    testing::ValuesIn (sameFolderCases()),
    [] (const testing::TestParamInfo<SameFolder>& param)
    {
        // GoogleTest allows only letters, digits and underscores here, so the descriptions cannot
        // be used as names.
        return "case" + std::to_string (param.index);
    });

// The same folder as tests/windows/check-cli-wine.sh makes, whose preset quillory-cli.exe must
// write under Wine.
TEST (QuilloryCli, NamesBeyondAsciiGiveTheGoldenPresetAsTheGeneratorDoes)
{
    using realfolders::Kind;
    const SameFolder folder { "names beyond ASCII",
                              "Klänge",
                              { { Kind::riffSample, "Flöte C4.wav" },
                                { Kind::riffSample, "Ça ira.aif" },
                                { Kind::riffSample, "日本の鐘.wav" },
                                { Kind::riffSample, "R&B 'live'.wav" },
                                { Kind::riffSample, "Ünïcödé 🎹.aiff" } } };
    ScopedTempFolder windowRoot, cliRoot;
    const juce::File windowFolder (juce::String::fromUTF8 (makeFolder (windowRoot.root, folder).c_str()));
    const juce::File cliFolder (juce::String::fromUTF8 (makeFolder (cliRoot.root, folder).c_str()));

    RecordingEffects recording (presetFileFor (windowFolder));
    // The generator is told 60 while the program gets no --first-note, so equal presets also pin
    // the program's default.
    generatePreset (windowFolder, 60, presetTemplateText, recording.effects());
    const auto result = runCli ({ folder.folderName }, CliStart { cliRoot.root.getFullPathName().toStdString() });

    const auto golden = bytesOf (juce::File (QUILLORY_GOLDEN_DIR).getChildFile ("non-ascii-names.dspreset"));
    EXPECT_EQ (result.exitStatus, 0);
    EXPECT_EQ (result.out, folder.folderName + ": Created preset with 5 samples.\n");
    EXPECT_EQ (bytesOf (presetFileFor (windowFolder)), golden);
    EXPECT_EQ (bytesOf (presetFileFor (cliFolder)), golden);
}
