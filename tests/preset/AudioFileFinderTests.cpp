/*
 * Checks which paths `findAudioFiles` returns for a folder, and in what order. The parameterised
 * suite builds each folder from a list of entries, then compares bare file names, because the
 * temporary root differs from run to run. Separate tests cover full paths, symbolic links and
 * folders that can't be listed. The last test calls no code of the project: it checks how JUCE's
 * own directory iterator treats names that aren't valid UTF-8.
 */
#include "AudioFileFinder.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

using testfolders::createEntries;
using testfolders::ScopedTempFolder;

namespace
{
    juce::StringArray namesOf (const juce::StringArray& paths)
    {
        juce::StringArray names;

        for (const auto& path : paths)
            names.add (juce::File (path).getFileName());

        return names;
    }

    // Plain C++ containers: a test parameter lives until the process ends, after JUCE's
    // leak detector has counted what is left.
    struct FolderCase
    {
        const char* description;
        std::vector<const char*> entries;
        std::vector<const char*> expectedNames;
    };

    // Entries must stay plain ASCII, since juce::String's `const char*` constructor asserts on
    // bytes above 127.
    juce::StringArray toStringArray (const std::vector<const char*>& strings)
    {
        juce::StringArray array;

        for (auto* s : strings)
            array.add (s);

        return array;
    }

    // GoogleTest prints a parameter through this operator, so a failing case shows its description
    // instead of raw bytes.
    std::ostream& operator<< (std::ostream& out, const FolderCase& c) { return out << c.description; }

    class AudioFilesInFolder : public testing::TestWithParam<FolderCase>
    {
    };
} // namespace

TEST_P (AudioFilesInFolder, AreTheMatchingFilesInCodePointOrder)
{
    ScopedTempFolder temp;
    createEntries (temp.root, toStringArray (GetParam().entries));

    // StringArray equality depends on order and case, so this one comparison checks the selection,
    // the sorting and the unchanged spelling.
    EXPECT_EQ (namesOf (findAudioFiles (temp.root)), toStringArray (GetParam().expectedNames));
}

// An entry ending in a slash is a folder. The expected order follows from single characters:
// "1.wav" precedes "10.wav" because '.' (0x2E) is below '0' (0x30), and "10.wav" precedes "2.wav"
// because '1' is below '2'. 'B' (0x42) likewise comes before 'a' (0x61).
INSTANTIATE_TEST_SUITE_P (
    FindAudioFiles,
    AudioFilesInFolder,
    testing::Values (
        FolderCase { "mixed case, other files and a folder named like audio",
                     { "b.wav", "A.WAV", "notes.txt", "drums.wav/", "pad.Aiff", "X.AIF" },
                     { "A.WAV", "X.AIF", "b.wav", "pad.Aiff" } },
        FolderCase { "digits sort by code point, not by number",
                     { "10.wav", "2.wav", "1.wav" },
                     { "1.wav", "10.wav", "2.wav" } },
        FolderCase { "upper case before lower case, full stop before digits",
                     { "a1.wav", "a.wav", "B.wav", "snare.wav", "snare.aif" },
                     { "B.wav", "a.wav", "a1.wav", "snare.aif", "snare.wav" } },
        FolderCase { "hidden files and a name that is only the extension are taken",
                     { ".x.wav", ".wav" },
                     { ".wav", ".x.wav" } },
        FolderCase { "near misses are not taken",
                     { "x.aifc", "a.wav.bak", "wav", "a.mp3", "a.wa" },
                     {} },
        FolderCase { "an earlier preset and the writer's temporary file never match",
                     { "kit.dspreset", ".kit_temp1a2b3c.dspreset", "a.wav" },
                     { "a.wav" } },
        FolderCase { "files in subfolders are never taken",
                     { "sub/", "sub/deep/", "sub/in.wav", "sub/deep/deeper.wav", "top.wav" },
                     { "top.wav" } }));

TEST (FindAudioFiles, GivesFullPathsInsideTheFolder)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "Kick.WAV" });

    EXPECT_EQ (findAudioFiles (temp.root), juce::StringArray (temp.root.getChildFile ("Kick.WAV").getFullPathName()));
}

#if ! JUCE_WINDOWS
TEST (FindAudioFiles, FollowsLinksToFilesButNotToFolders)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "real/", "real/x.wav" });
    temp.root.getChildFile ("real/x.wav").createSymbolicLink (temp.root.getChildFile ("linked.wav"), false);
    // The link's name ends in .wav, so only the folder behind it can keep it out of the result.
    // The real x.wav stays out too, as it lies in a subfolder.
    temp.root.getChildFile ("real").createSymbolicLink (temp.root.getChildFile ("folder.wav"), false);

    EXPECT_EQ (namesOf (findAudioFiles (temp.root)), juce::StringArray ("linked.wav"));
}
#endif

TEST (FindAudioFiles, GivesAnEmptyListForAFolderThatIsNotThere)
{
    ScopedTempFolder temp;

    EXPECT_TRUE (findAudioFiles (temp.root.getChildFile ("vanished")).isEmpty());
    // A default-constructed File has an empty path, a different case from a path whose folder is
    // missing.
    EXPECT_TRUE (findAudioFiles (juce::File()).isEmpty());
}

TEST (FindAudioFiles, GivesAnEmptyListForAPlainFile)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "a.wav" });

    // The file would match if its parent were searched; passed as the folder itself, it must give
    // nothing.
    EXPECT_TRUE (findAudioFiles (temp.root.getChildFile ("a.wav")).isEmpty());
}

#if ! JUCE_WINDOWS
TEST (JuceDirectoryListing, LeavesOutNamesThatAreNotUtf8AndReadsNoByteBeyondAName)
{
    // JUCE's own folder dialog lists folders this way. Overlong pairs decode to fewer bytes
    // than they take, which JUCE 7.0.5 copied into a buffer sized by the decoding.
    ScopedTempFolder temp;
    std::string overlongPairs;

    // Each pair decodes to the single character 0x29, so the ten pairs take 20 bytes but need only
    // 10 once decoded.
    for (int i = 0; i < 10; ++i)
        overlongPairs += "\xc0\xa9";

    const auto folderPath = temp.root.getFullPathName().toStdString();

    // The names go through std::filesystem as raw bytes, since a juce::String could not carry the
    // invalid ones. "\x80" stands apart from "cello" because a hex escape would swallow the 'c'
    // and 'e' as further digits.
    for (const auto& name : { "x" + overlongPairs, std::string ("\x80") + "cello", std::string ("Kl\xc3\xa4nge") })
        ASSERT_TRUE (std::filesystem::create_directory (folderPath + "/" + name)) << testing::PrintToString (name);

    juce::StringArray listed;

    for (const auto& entry : juce::RangedDirectoryIterator (temp.root, false, "*", juce::File::findDirectories))
        listed.add (entry.getFile().getFileName());

    EXPECT_EQ (listed, juce::StringArray (juce::String::fromUTF8 ("Kl\xc3\xa4nge")));
}
#endif
