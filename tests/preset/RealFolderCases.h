/*
 * Describes folders as plain data and builds their contents with POSIX calls, which can make the
 * links and FIFOs that some cases need. A test creates the folder, passes each entry to makeEntry,
 * runs the generator and compares the outcome with the expected samples and message. An empty
 * sample list means that no preset may be written.
 */
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace realfolders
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
        // Used by links alone; the default lets other entries leave it out. A relative target is
        // resolved from the folder that holds the link.
        std::string linkTarget = {};
    };

    struct RealFolder
    {
        const char* description;
        std::string folderName;
        std::vector<Entry> entries;
        std::vector<std::string> expectedSamples; // in note order
        // Compared in full, so wording, line breaks and the order of the files left out all
        // matter.
        std::string expectedMessage; // "<folder>" stands for the folder's path
    };

    inline std::ostream& operator<< (std::ostream& out, const RealFolder& f) { return out << f.description; }

    // Returns void because the ASSERT macros leave a function with a plain return.
    inline void writeBytes (const std::string& path, const std::string& bytes)
    {
        // O_EXCL makes an existing name an error, so two entries that collide in one folder fail
        // here and do not overwrite each other.
        const auto fd = open (path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE (fd, 0) << "cannot make " << path;
        ASSERT_EQ (write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        close (fd);
    }

    // The folder must already exist. A failed assertion leaves just this function, so the caller
    // has to check for fatal failures itself.
    inline void makeEntry (const std::string& folder, const Entry& entry)
    {
        const auto path = folder + "/" + entry.name;

        switch (entry.kind)
        {
            case Kind::riffSample:
                // The explicit length keeps the zero bytes. Without it the string would stop at
                // the first zero, after five of its 16 bytes.
                writeBytes (path, std::string ("RIFF\x24\0\0\0WAVEfmt ", 16));
                break;
            case Kind::appleDouble:
                // The data starts with a zero byte, so without the length of 24 the file would be
                // empty.
                writeBytes (path, std::string ("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24));
                break;
            case Kind::linkTo:
                // symlink does not check its target, which is how the dangling link can be made.
                ASSERT_EQ (symlink (entry.linkTarget.c_str(), path.c_str()), 0) << path;
                break;
            case Kind::fifo:
                // Opening a FIFO for reading normally blocks until a writer appears, so a
                // generator that opened it would hang the test.
                ASSERT_EQ (mkfifo (path.c_str(), 0644), 0) << path;
                break;
        }
    }

    // Repeats a whole string, which std::string's fill constructor cannot do for a character of
    // several bytes.
    inline std::string repeated (const std::string& piece, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += piece;

        return result;
    }

    // A bare pointer, so the messages that use it start from a std::string to make + join text.
    inline const char* const appleDoubleShown = ": macOS metadata, not audio";
    inline const std::string kanji = "\xe9\x9f\xb3"; // three bytes in UTF-8

    /** Folders as they are found on disks and sticks, each with what a preset made of it holds. */
    inline std::vector<RealFolder> realFolderCases()
    {
        // The long folder names probe the preset's name, which adds the nine bytes of .dspreset.
        // With a limit of 255 bytes per name, 232 gives 241 and 240 gives 249. The 82 three-byte
        // characters make 246 and reach exactly 255, while 250 gives 259 and must fail with the
        // system's own error text. The message says "1 samples" for a single file, since the
        // wording has no singular form.
        return {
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
                         "The preset could not be written to\n<folder>/" + std::string (250, 'k') + ".dspreset\n\nFile name too long\n\nAny earlier preset of that name has been left as it was." }
        };
    }
} // namespace realfolders
