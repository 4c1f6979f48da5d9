/*
 * Runs the generator on temporary folders and checks both the disk and what the user would be
 * shown. A GeneratorRun does all its work while it is constructed, so a test must first create the
 * entries, any earlier preset and its permissions, and then read the result. The recording inside
 * it keeps messages and opened folders, which two shared helpers compare for the success and the
 * warning outcome.
 */
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#if ! JUCE_WINDOWS
    #include <sys/stat.h>
#endif

using testfolders::bytesOf;
using testfolders::createEntries;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;
using Icon = PresetGeneratorEffects::Icon;

namespace
{
    juce::File goldenFile (const char* name)
    {
        // The build defines the macro; juce::File needs it to be an absolute path.
        return juce::File (QUILLORY_GOLDEN_DIR).getChildFile (name);
    }

    struct GeneratorRun
    {
        // The recording is built before the body runs, as the callbacks handed to generatePreset
        // write into it.
        explicit GeneratorRun (const juce::File& folder, int firstNote = 60)
            : recording (presetFileFor (folder))
        {
            generatePreset (folder, firstNote, presetTemplateText, recording.effects());
        }

        RecordingEffects recording;
    };

    void expectSuccess (const GeneratorRun& run, const juce::File& folder, int count)
    {
        // Ends this helper before front() can touch an empty vector; the calling test still
        // carries on.
        ASSERT_EQ (run.recording.messages.size(), 1u);
        const auto& message = run.recording.messages.front();

        EXPECT_EQ (message.icon, Icon::info);
        EXPECT_EQ (message.title, "Quillory");
        EXPECT_EQ (message.text, "Created preset with " + juce::String (count) + " samples.");
        // The preset must already be on disk when the message appears, so success is not announced
        // ahead of the write.
        EXPECT_TRUE (message.presetExistedWhenShown);
        EXPECT_EQ (run.recording.events, juce::StringArray ({ "message", "open" }));
        EXPECT_EQ (run.recording.openedFolders, juce::StringArray (folder.getFullPathName()));
    }

    void expectOnlyWarning (const GeneratorRun& run, const juce::String& expectedText)
    {
        ASSERT_EQ (run.recording.messages.size(), 1u);
        const auto& message = run.recording.messages.front();

        EXPECT_EQ (message.icon, Icon::warning);
        EXPECT_EQ (message.title, "Quillory");
        // Looks for a part of the text, so that a caller can pass just a path that the warning has
        // to mention.
        EXPECT_TRUE (message.text.contains (expectedText)) << message.text;
        EXPECT_TRUE (run.recording.openedFolders.isEmpty());
    }

    juce::StringArray hiddenFilesIn (const juce::File& folder)
    {
        juce::StringArray names;

        // The pattern matches names that start with a dot, and false keeps the search out of
        // subfolders. Tests use it to show that no hidden working file remains beside the preset.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        return names;
    }
} // namespace

TEST (GeneratePreset, WritesTheWorkedExampleByteForByteThenReportsThenOpensTheFolder)
{
    ScopedTempFolder temp;
    const auto folder = temp.root.getChildFile ("Piano");
    folder.createDirectory();
    // Created b first, while a later test creates a first and expects the same bytes, so creation
    // order must not affect the notes.
    createEntries (folder, { "b.wav", "a.wav" });

    const GeneratorRun run (folder);

    const auto written = bytesOf (folder.getChildFile ("Piano.dspreset"));
    // The text has 2486 characters, and each of its 36 lines gains a carriage return, which makes
    // 2522 bytes.
    EXPECT_EQ (written.getSize(), 2522u);
    EXPECT_EQ (written, bytesOf (goldenFile ("Piano.dspreset")));
    expectSuccess (run, folder, 2);
    EXPECT_TRUE (hiddenFilesIn (folder).isEmpty());
}

TEST (GeneratePreset, NamesThePresetAfterTheFolderKeepingItsDots)
{
    ScopedTempFolder temp;
    const auto folder = temp.root.getChildFile ("My.Kit");
    folder.createDirectory();
    createEntries (folder, { "kick.wav" });

    const GeneratorRun run (folder);

    EXPECT_TRUE (folder.getChildFile ("My.Kit.dspreset").existsAsFile());
    expectSuccess (run, folder, 1);
}

TEST (GeneratePreset, ReportsTheNumberOfSamplesWrittenNotOfFilesFound)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "0.wav", "1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav", "8.wav", "9.wav" });

    // Ten files are found, but from note 120 only eight notes remain. From 128 none remain, and
    // the run still succeeds with a count of zero, replacing the preset of the run before.
    expectSuccess (GeneratorRun (temp.root, 120), temp.root, 8);
    expectSuccess (GeneratorRun (temp.root, 128), temp.root, 0);
}

TEST (GeneratePreset, WarnsAndWritesNothingWithoutAudioFiles)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "notes.txt", "drums.wav/" });

    const GeneratorRun run (temp.root);

    expectOnlyWarning (run, "No audio files (WAV or AIF) found in this folder.");
    // The helper accepts the sentence anywhere in the message; this demands that nothing else
    // surrounds it.
    EXPECT_EQ (run.recording.messages.front().text, "No audio files (WAV or AIF) found in this folder.");
    EXPECT_FALSE (presetFileFor (temp.root).exists());
}

TEST (GeneratePreset, WarnsAboutAFolderThatHasVanished)
{
    ScopedTempFolder temp;
    // The folder is never created, and the run must not create it either.
    const auto folder = temp.root.getChildFile ("gone");

    const GeneratorRun run (folder);

    expectOnlyWarning (run, "No audio files (WAV or AIF) found in this folder.");
    EXPECT_FALSE (folder.exists());
}

TEST (GeneratePreset, ReplacesALongerEarlierPresetWholeAndWritesTheSameBytesEachRun)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "a.wav", "b.wav" });
    const auto preset = presetFileFor (temp.root);
    // Twenty characters repeated 1000 times are far longer than the 2522 bytes that replace them,
    // so writing over the start without cutting the rest would leave old text behind.
    preset.replaceWithText (juce::String::repeatedString ("earlier preset text\n", 1000));

    const GeneratorRun first (temp.root);
    // Read before the second run, which writes to the same path.
    const auto afterFirst = bytesOf (preset);
    const GeneratorRun second (temp.root);

    // The document holds only the file names, so any folder with a.wav and b.wav gives the
    // worked example's bytes.
    EXPECT_EQ (afterFirst, bytesOf (goldenFile ("Piano.dspreset")));
    EXPECT_FALSE (afterFirst.toString().contains ("earlier"));
    EXPECT_EQ (bytesOf (preset), afterFirst);
    expectSuccess (second, temp.root, 2);
}

#if ! JUCE_WINDOWS
TEST (GeneratePreset, KeepsTheEarlierPresetsReadWriteAndExecuteBitsOnly)
{
    struct Case
    {
        mode_t earlier, expected;
    };

    // The last three rows set the set-user-ID, set-group-ID and sticky bits in turn. The new
    // preset must drop these and keep the lower nine bits, so 04755 becomes 0755.
    for (auto c : { Case { 0640, 0640 }, Case { 0755, 0755 }, Case { 04755, 0755 }, Case { 02750, 0750 }, Case { 01644, 0644 } })
    {
        // The trace shows the mode in decimal: 0640 appears as 416.
        SCOPED_TRACE ("earlier mode " + std::to_string (c.earlier));
        ScopedTempFolder temp;
        createEntries (temp.root, { "a.wav" });
        const auto preset = presetFileFor (temp.root);
        preset.replaceWithText ("earlier");
        // The mode is set after the text is written, since the file has to exist first.
        ASSERT_EQ (chmod (preset.getFullPathName().toRawUTF8(), c.earlier), 0);

        const GeneratorRun run (temp.root);

        struct stat info;
        ASSERT_EQ (stat (preset.getFullPathName().toRawUTF8(), &info), 0);
        // The mask removes the file type but keeps the three special bits, so one that was carried
        // over fails the comparison.
        EXPECT_EQ (info.st_mode & 07777, c.expected);
        expectSuccess (run, temp.root, 1);
    }
}
#endif

TEST (GeneratePreset, RefusesAFolderStandingWhereThePresetGoes)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "a.wav" });
    const auto preset = presetFileFor (temp.root);
    // A folder takes the preset's own path, and the file put inside it reveals whether the run
    // deleted or replaced that folder.
    preset.createDirectory();
    createEntries (preset, { "keep.txt" });

    const GeneratorRun run (temp.root);

    expectOnlyWarning (run, preset.getFullPathName());
    EXPECT_TRUE (preset.getChildFile ("keep.txt").existsAsFile());
    EXPECT_TRUE (hiddenFilesIn (temp.root).isEmpty());
}
