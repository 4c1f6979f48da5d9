// Windows paths, proven on Windows (or Wine) rather than assumed.

#include "AudioFileFinder.h"
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

using testfolders::createEntries;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;

// The expected path is the folder, a backslash, the folder's own name again and the extension. The
// second case has a dot in the folder name: "My.Kit" must stay whole and give My.Kit.dspreset, not
// lose ".Kit" as if it were an extension.
TEST (WindowsPaths, ThePresetOfAFolderUsesTheBackslash)
{
    EXPECT_EQ (presetFileFor (juce::File ("C:\\Samples\\Piano")).getFullPathName(), "C:\\Samples\\Piano\\Piano.dspreset");
    EXPECT_EQ (presetFileFor (juce::File ("C:\\Samples\\My.Kit")).getFullPathName(), "C:\\Samples\\My.Kit\\My.Kit.dspreset");
}

TEST (WindowsPaths, AudioFilesAreFullBackslashPathsMatchedWithoutCase)
{
    ScopedTempFolder temp;
    // Two of the four must come back: x.aifc has an extension that must not match, and drums.wav/
    // must be passed over in spite of its ending.
    createEntries (temp.root, { "Kick.WAV", "pad.Aiff", "x.aifc", "drums.wav/" });

    const auto found = findAudioFiles (temp.root);

    ASSERT_EQ (found.size(), 2);
    EXPECT_EQ (found[0], temp.root.getFullPathName() + "\\Kick.WAV");
    EXPECT_EQ (found[1], temp.root.getFullPathName() + "\\pad.Aiff");
}

TEST (WindowsPaths, TheWorkedExampleIsWrittenBesideTheSamples)
{
    ScopedTempFolder temp;
    const auto folder = temp.root.getChildFile ("Piano");
    folder.createDirectory();
    createEntries (folder, { "b.wav", "a.wav" });

    RecordingEffects recording (presetFileFor (folder));
    generatePreset (folder, 60, presetTemplateText, recording.effects());

    const juce::File written (folder.getFullPathName() + "\\Piano.dspreset");
    // An exact size, so a change to the template's text or to the way samples are written needs a
    // new number here.
    EXPECT_EQ (written.getSize(), 2522);
    ASSERT_EQ (recording.messages.size(), 1u);
    EXPECT_EQ (recording.messages[0].text, "Created preset with 2 samples.");
    EXPECT_EQ (recording.openedFolders, juce::StringArray (folder.getFullPathName()));
}
