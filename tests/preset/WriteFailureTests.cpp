/*
 * Generates a preset on a file system that refuses the write and checks that the earlier preset
 * survives byte for byte. The fixture mounts a 64 KB tmpfs in a temporary folder, puts two audio
 * entries and a short preset on it and remembers the preset's bytes. Each test then spoils the
 * file system, by remounting it read-only or by filling it, and ends in the same shared check.
 * Without root or a working mount the tests are skipped.
 */
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

using testfolders::bytesOf;
using testfolders::createEntries;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;

namespace
{
    /** A small tmpfs of the test's own, holding a sample folder with an earlier preset. */
    class SmallFileSystem : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (geteuid() != 0)
                GTEST_SKIP() << "mounting a small file system needs root; skipped";

            mountPoint.createDirectory();

            if (mount ("tmpfs", mountPoint.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror (errno) << "); skipped";

            // Set before the assertions below, which may leave SetUp early; TearDown then still
            // unmounts.
            mounted = true;
            // The folder must be made after the mount, because the new tmpfs hides what the mount
            // point held before.
            folder.createDirectory();
            createEntries (folder, { "a.wav", "b.wav" });
            ASSERT_TRUE (preset.replaceWithText ("earlier preset\n"));
            earlierPreset = bytesOf (preset);
        }

        void TearDown() override
        {
            // A lazy unmount succeeds even while something on it is still in use. TearDown runs
            // before the fixture's members are destroyed, so the mount is detached before temp
            // goes.
            if (mounted)
                umount2 (mountPoint.getFullPathName().toRawUTF8(), MNT_DETACH);
        }

        void makeReadOnly()
        {
            ASSERT_EQ (mount ("tmpfs", mountPoint.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
                << std::strerror (errno);
        }

        void fillUp()
        {
            juce::FileOutputStream filler (mountPoint.getChildFile ("filler"));
            ASSERT_TRUE (filler.openedOk());
            const juce::HeapBlock<char> block (4096, true);

            // The stream buffers its data, so each 4096-byte block is flushed to let a full disk
            // show in the status. At most 16 such blocks fit in 64 KB.
            while (filler.write (block, 4096) && filler.getStatus().wasOk())
                filler.flush();
        }

        void expectFailureReportedAndEarlierPresetKept()
        {
            RecordingEffects recording (preset);
            generatePreset (folder, 60, presetTemplateText, recording.effects());

            ASSERT_EQ (recording.messages.size(), 1u);
            EXPECT_EQ (recording.messages.front().icon, PresetGeneratorEffects::Icon::warning);
            EXPECT_EQ (recording.messages.front().title, "Quillory");
            EXPECT_TRUE (recording.messages.front().text.contains (preset.getFullPathName())) << recording.messages.front().text;
            EXPECT_FALSE (recording.messages.front().text.contains ("Created preset"));
            EXPECT_TRUE (recording.openedFolders.isEmpty());

            EXPECT_EQ (bytesOf (preset), earlierPreset);
            // The three are a.wav, b.wav and the preset itself.
            EXPECT_EQ (testfolders::numberOfEntriesIn (folder), 3) << "a temporary file was left behind";
        }

        ScopedTempFolder temp;
        // The paths below are each built from the one before, so the order of these declarations
        // matters.
        const juce::File mountPoint { temp.root.getChildFile ("mnt") };
        const juce::File folder { mountPoint.getChildFile ("Kit") };
        const juce::File preset { presetFileFor (folder) };
        juce::MemoryBlock earlierPreset;
        bool mounted = false;
    };
} // namespace

TEST_F (SmallFileSystem, ReadOnlyKeepsTheEarlierPresetAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE (makeReadOnly());
    expectFailureReportedAndEarlierPresetKept();
}

TEST_F (SmallFileSystem, FullKeepsTheEarlierPresetAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE (fillUp());
    expectFailureReportedAndEarlierPresetKept();
}
