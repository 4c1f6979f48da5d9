#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;

namespace
{
    enum class Kind
    {
        riffSample,
        appleDouble,
        linkTo,
        fifo
    };

    // Plain C++ containers: a test parameter lives until the process ends, after JUCE's
    // leak detector has counted what is left.
    struct Entry
    {
        Kind kind;
        std::string name;
        std::string linkTarget = {};
    };

    struct RealFolder
    {
        const char* description;
        std::string folderName;
        std::vector<Entry> entries;
        std::vector<std::string> expectedSamples; // in note order
        std::string expectedMessage; // "<folder>" stands for the folder's path
    };

    std::ostream& operator<< (std::ostream& out, const RealFolder& f) { return out << f.description; }

    void writeBytes (const std::string& path, const std::string& bytes)
    {
        const auto fd = open (path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE (fd, 0) << "cannot make " << path;
        ASSERT_EQ (write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        close (fd);
    }

    void makeEntry (const std::string& folder, const Entry& entry)
    {
        const auto path = folder + "/" + entry.name;

        switch (entry.kind)
        {
            case Kind::riffSample:
                writeBytes (path, std::string ("RIFF\x24\0\0\0WAVEfmt ", 16));
                break;
            case Kind::appleDouble:
                writeBytes (path, std::string ("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24));
                break;
            case Kind::linkTo:
                ASSERT_EQ (symlink (entry.linkTarget.c_str(), path.c_str()), 0) << path;
                break;
            case Kind::fifo:
                ASSERT_EQ (mkfifo (path.c_str(), 0644), 0) << path;
                break;
        }
    }

    std::vector<std::string> samplePathsOf (const juce::File& preset)
    {
        std::vector<std::string> paths;

        for (const auto& line : juce::StringArray::fromLines (preset.loadFileAsString()))
            if (line.contains ("<sample "))
                paths.push_back (line.fromFirstOccurrenceOf ("path= \"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString());

        return paths;
    }

    std::string repeated (const std::string& piece, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += piece;

        return result;
    }

    class RealFolders : public testing::TestWithParam<RealFolder>
    {
    };

    const char* const appleDoubleShown = ": macOS metadata, not audio";
    const std::string kanji = "\xe9\x9f\xb3"; // three bytes in UTF-8
} // namespace

TEST_P (RealFolders, GiveNotesOnlyToAudioFilesAndWriteThePresetWheneverItsNameFits)
{
    const auto& c = GetParam();
    ScopedTempFolder temp;
    const auto folderPath = temp.root.getFullPathName().toStdString() + "/" + c.folderName;
    ASSERT_EQ (mkdir (folderPath.c_str(), 0755), 0) << "cannot make the folder";

    for (const auto& entry : c.entries)
        ASSERT_NO_FATAL_FAILURE (makeEntry (folderPath, entry));

    const juce::File folder (juce::String::fromUTF8 (folderPath.c_str()));
    const auto preset = presetFileFor (folder);
    RecordingEffects recording (preset);

    generatePreset (folder, 60, presetTemplateText, recording.effects());

    ASSERT_EQ (recording.messages.size(), 1u);
    const auto expected = juce::String::fromUTF8 (c.expectedMessage.c_str()).replace ("<folder>", folder.getFullPathName());
    EXPECT_EQ (recording.messages.front().text, expected);

    if (c.expectedSamples.empty())
        EXPECT_FALSE (preset.exists());
    else
        EXPECT_EQ (samplePathsOf (preset), c.expectedSamples);

    const auto presetWritten = c.expectedSamples.empty() ? 0 : 1;
    EXPECT_EQ (testfolders::numberOfEntriesIn (folder), (int) c.entries.size() + presetWritten)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P (
    PresetAsXml,
    RealFolders,
    testing::Values (
        RealFolder { "AppleDouble companions beside their samples",
                     "Piano",
                     { { Kind::riffSample, "Piano C3.wav" }, { Kind::appleDouble, "._Piano C3.wav" }, { Kind::riffSample, "Piano D3.wav" }, { Kind::appleDouble, "._Piano D3.wav" } },
                     { "Piano C3.wav", "Piano D3.wav" },
                     std::string ("Created preset with 2 samples.\n\nLeft out, because a preset cannot use them:\n._Piano C3.wav") + appleDoubleShown + "\n._Piano D3.wav" + appleDoubleShown },
        RealFolder { "a RIFF file whose name starts with ._ is audio",
                     "Kit",
                     { { Kind::riffSample, "._real.wav" }, { Kind::riffSample, "b.wav" } },
                     { "._real.wav", "b.wav" },
                     "Created preset with 2 samples." },
        RealFolder { "a link to a sample is taken, a dangling link is not",
                     "Kit",
                     { { Kind::riffSample, "a.wav" }, { Kind::linkTo, "b.wav", "a.wav" }, { Kind::linkTo, "gone.wav", "missing.wav" } },
                     { "a.wav", "b.wav" },
                     "Created preset with 2 samples.\n\nLeft out, because a preset cannot use them:\ngone.wav: not a regular file" },
        RealFolder { "a FIFO is never opened, not even one named ._",
                     "Kit",
                     { { Kind::fifo, "._pipe.wav" }, { Kind::riffSample, "a.wav" }, { Kind::fifo, "pipe.aif" } },
                     { "a.wav" },
                     "Created preset with 1 samples.\n\nLeft out, because a preset cannot use them:\n._pipe.wav: not a regular file\npipe.aif: not a regular file" },
        RealFolder { "only AppleDouble files",
                     "Kit",
                     { { Kind::appleDouble, "._a.wav" } },
                     {},
                     std::string ("No preset was written: no audio file in this folder is one that a preset can use.\n\nLeft out, because a preset cannot use them:\n._a.wav") + appleDoubleShown },
        RealFolder { "a folder name of 232 bytes", std::string (232, 'k'), { { Kind::riffSample, "a.wav" } }, { "a.wav" }, "Created preset with 1 samples." },
        RealFolder { "a folder name of 240 bytes", std::string (240, 'k'), { { Kind::riffSample, "a.wav" } }, { "a.wav" }, "Created preset with 1 samples." },
        RealFolder { "a folder name of 246 bytes in CJK", repeated (kanji, 82), { { Kind::riffSample, "a.wav" } }, { "a.wav" }, "Created preset with 1 samples." },
        RealFolder { "a folder name of 250 bytes leaves no room for the extension",
                     std::string (250, 'k'),
                     { { Kind::riffSample, "a.wav" } },
                     {},
                     "The preset could not be written to\n<folder>/" + std::string (250, 'k') + ".dspreset\n\nFile name too long\n\nAny earlier preset of that name has been left as it was." }),
    [] (const testing::TestParamInfo<RealFolder>& param)
    { return "case" + std::to_string (param.index); });
