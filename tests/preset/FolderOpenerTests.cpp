/*
 * Checks that `openFolderInShell` hands a folder's path to xdg-open as a single unchanged
 * argument, and that it refuses anything that isn't a folder. The fixture puts a small script
 * named xdg-open at the front of PATH; each run of it leaves a file holding its arguments, which
 * the tests poll for and split up again. Folder names full of shell syntax would create a file
 * called "injected" if a shell ever interpreted them. PATH and the working directory belong to the
 * whole process, so the fixture restores both afterwards.
 */
#include "FolderOpener.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

using testfolders::ScopedTempFolder;

namespace
{
    /** Puts a recording xdg-open first on PATH for the length of a test. */
    class RecordingDesktop : public testing::Test
    {
    protected:
        void SetUp() override
        {
            bin.createDirectory();
            calls.createDirectory();

            const auto script = bin.getChildFile ("xdg-open");
            const auto call = calls.getFullPathName() + "/call.$$";
            // Arguments are separated by NUL, the one byte an argument can't contain, so blanks
            // and quotes survive. `$$` is the script's process id and gives each call its own
            // file. The data goes to a .part file first and is then renamed, so a file without
            // that ending is complete.
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\0' \"$@\" > \""
                                        + call + ".part\" && mv \"" + call + ".part\" \"" + call + "\"\n",
                                    false,
                                    false,
                                    "\n");
            // A PATH search passes over a file it may not execute and would go on to the desktop's
            // real xdg-open.
            script.setExecutePermission (true);

            const auto* oldPath = std::getenv ("PATH");
            savedPath = oldPath != nullptr ? oldPath : "";
            // The old PATH stays behind the new entry because the script itself needs `mv`.
            setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

            savedDirectory = juce::File::getCurrentWorkingDirectory();
            // An injected `touch injected` uses a relative path, so it would write into the
            // current directory. Making that the temporary root puts the file where the test looks
            // for it.
            temp.root.setAsCurrentWorkingDirectory();
        }

        // Runs before the fixture's members are destroyed, so the process has left the temporary
        // folder by the time `temp` goes.
        void TearDown() override
        {
            setenv ("PATH", savedPath.toRawUTF8(), 1);
            savedDirectory.setAsCurrentWorkingDirectory();
        }

        juce::Array<juce::File> recordedCalls() const
        {
            juce::Array<juce::File> complete;

            // The pattern also matches call files still being written, hence the check for the
            // .part ending.
            for (const auto& file : calls.findChildFiles (juce::File::findFiles, false, "call.*"))
                if (! file.hasFileExtension ("part"))
                    complete.add (file);

            return complete;
        }

        /** The arguments of the one call, once it has been made. */
        juce::StringArray argumentsOfTheOneCall() const
        {
            const auto arrived = waitForCalls (1);
            EXPECT_TRUE (arrived) << "xdg-open was not called";

            const auto found = recordedCalls();

            if (found.size() != 1)
            {
                ADD_FAILURE() << found.size() << " calls of xdg-open";
                return {};
            }

            juce::MemoryBlock bytes;
            found.getFirst().loadFileAsData (bytes);

            juce::StringArray arguments;
            const auto* data = static_cast<const char*> (bytes.getData());

            // `start` marks the first byte of the current argument. For the bytes a b 0 c 0, the
            // NUL at 2 adds "ab" and moves `start` to 3, then the NUL at 4 adds "c". Two NULs in a
            // row give an empty argument, so none is lost.
            for (size_t start = 0, i = 0; i < bytes.getSize(); ++i)
            {
                if (data[i] == 0)
                {
                    arguments.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                    start = i + 1;
                }
            }

            return arguments;
        }

        // Polls every 50 ms, up to 200 times, so it gives up after about ten seconds.
        bool waitForCalls (int count) const
        {
            for (int i = 0; i < 200; ++i)
            {
                if (recordedCalls().size() >= count)
                    return true;

                juce::Thread::sleep (50);
            }

            return false;
        }

        static int zombieChildren()
        {
            int zombies = 0;

            for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
            {
                // The state follows the command name's closing parenthesis, then the parent pid.
                const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
                const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});

                if (fields.size() > 2 && fields[0] == "Z" && fields[1].getIntValue() == (int) getpid())
                    ++zombies;
            }

            return zombies;
        }

        // Must stay declared before `bin` and `calls`, whose initialisers read `temp.root`;
        // members are initialised in declaration order.
        ScopedTempFolder temp;
        const juce::File bin { temp.root.getChildFile ("bin") };
        const juce::File calls { temp.root.getChildFile ("calls") };
        juce::String savedPath;
        juce::File savedDirectory;
    };

    // WithParamInterface adds only the parameter. TestWithParam would bring in a second
    // testing::Test base beside the fixture's own.
    class FolderNames : public RecordingDesktop, public testing::WithParamInterface<const char*>
    {
    };
} // namespace

TEST_P (FolderNames, ReachXdgOpenAsOneUnchangedArgumentAndRunNothingElse)
{
    const auto folder = temp.root.getChildFile ("samples").getChildFile (GetParam());
    ASSERT_TRUE (folder.createDirectory());
    // Makes sure juce::File kept the name as given, blanks included; otherwise the case would test
    // some other name.
    ASSERT_EQ (folder.getFileName(), juce::String (GetParam()));

    EXPECT_TRUE (openFolderInShell (folder));

    // Comparing whole lists also catches a path split at its blanks, which would arrive as several
    // arguments.
    EXPECT_EQ (argumentsOfTheOneCall(), juce::StringArray (folder.getFullPathName()));
    EXPECT_FALSE (temp.root.getChildFile ("injected").exists()) << "a shell ran part of the folder name";

    for (int i = 0; i < 100 && zombieChildren() > 0; ++i)
        juce::Thread::sleep (50);

    EXPECT_EQ (zombieChildren(), 0) << "xdg-open was left as a zombie";
}

// The quote cases try to close a quoted string around the path, while `$(...)` and backticks would
// run even inside double quotes. The name with a dash still arrives as a full path, so the
// argument itself begins with a slash.
INSTANTIATE_TEST_SUITE_P (OpenFolderInShell,
                          FolderNames,
                          testing::Values ("plain",
                                           "kit$(touch injected)",
                                           "kit`touch injected`",
                                           "kit\" ; touch injected ; \"",
                                           "kit'; touch injected; '",
                                           "semi;colon && touch injected",
                                           "  padded with blanks  ",
                                           "-dash first"));

TEST_F (RecordingDesktop, RefusesWhatIsNotAFolder)
{
    const auto file = temp.root.getChildFile ("a.wav");
    file.create();

    EXPECT_FALSE (openFolderInShell (file));
    EXPECT_FALSE (openFolderInShell (temp.root.getChildFile ("missing")));

    // A wrongly started xdg-open would record its call a little later from its own process, so an
    // immediate look could miss it.
    juce::Thread::sleep (200);
    EXPECT_TRUE (recordedCalls().isEmpty());
}
