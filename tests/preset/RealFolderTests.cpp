/*
 * Builds each described folder on disk, runs the generator on it from note 60 and checks the
 * message, the sample paths in the preset and the number of entries left. The preset's path is
 * worked out before the run, so the recording can watch it and the test can also show that it is
 * absent.
 */
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "RealFolderCases.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;
using namespace realfolders;

namespace
{
    std::vector<std::string> samplePathsOf (const juce::File& preset)
    {
        std::vector<std::string> paths;

        // Document order is note order, so the result can be compared with the expected list
        // directly. Paths are returned as written, with any XML escapes still in them.
        for (const auto& line : juce::StringArray::fromLines (preset.loadFileAsString()))
            if (line.contains ("<sample "))
                paths.push_back (line.fromFirstOccurrenceOf ("path= \"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString());

        return paths;
    }

    class RealFolders : public testing::TestWithParam<RealFolder>
    {
    };
} // namespace

TEST_P (RealFolders, GiveNotesOnlyToAudioFilesAndWriteThePresetWheneverItsNameFits)
{
    const auto& c = GetParam();
    ScopedTempFolder temp;
    const auto folderPath = temp.root.getFullPathName().toStdString() + "/" + c.folderName;
    ASSERT_EQ (mkdir (folderPath.c_str(), 0755), 0) << "cannot make the folder";

    // Stops the test at the first entry that cannot be made; a plain call would go on with an
    // incomplete folder.
    for (const auto& entry : c.entries)
        ASSERT_NO_FATAL_FAILURE (makeEntry (folderPath, entry));

    const juce::File folder (juce::String::fromUTF8 (folderPath.c_str()));
    const auto preset = presetFileFor (folder);
    RecordingEffects recording (preset);

    generatePreset (folder, 60, presetTemplateText, recording.effects());

    ASSERT_EQ (recording.messages.size(), 1u);
    // The temporary folder's path differs between runs, so the table holds a marker that is filled
    // in here.
    const auto expected = juce::String::fromUTF8 (c.expectedMessage.c_str()).replace ("<folder>", folder.getFullPathName());
    EXPECT_EQ (recording.messages.front().text, expected);

    if (c.expectedSamples.empty())
        EXPECT_FALSE (preset.exists());
    else
        EXPECT_EQ (samplePathsOf (preset), c.expectedSamples);

    // A preset adds one entry: four files with two usable samples must end as five entries.
    const auto presetWritten = c.expectedSamples.empty() ? 0 : 1;
    EXPECT_EQ (testfolders::numberOfEntriesIn (folder), (int) c.entries.size() + presetWritten)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P (
    PresetAsXml,
    RealFolders,
    testing::ValuesIn (realFolderCases()),
    [] (const testing::TestParamInfo<RealFolder>& param)
    {
        // Test names may not contain blanks or punctuation, so the index is used and not the
        // description.
        return "case" + std::to_string (param.index);
    });
