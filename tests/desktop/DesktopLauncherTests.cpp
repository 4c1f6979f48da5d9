/*
 * Checks how openFolderInShell hands a folder to xdg-open, without opening a real file manager.
 * The fixture puts a shell script named xdg-open first on PATH; the script records its arguments
 * in a file in the calls folder, and the tests wait for that file and read it back. The recording
 * arrives some time after openFolderInShell returns, so the tests poll for it. PATH and the
 * working directory belong to the whole process, so SetUp saves both and TearDown puts them back.
 */
#include "DesktopLauncher.h"
#include "TempFolder.h"

#include <csignal>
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

            // Both folders must exist by now: the script is written into bin, and its recordings
            // go into calls.
            writeStandIn ({});

            const auto* oldPath = std::getenv ("PATH");
            savedPath = oldPath != nullptr ? oldPath : "";
            setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);

            savedDirectory = juce::File::getCurrentWorkingDirectory();
            // A command run from a folder name by mistake, such as touch injected, would leave its
            // file in the working directory. With that set to the temporary root, a test knows
            // where to look.
            temp.root.setAsCurrentWorkingDirectory();
        }

        void TearDown() override
        {
            setenv ("PATH", savedPath.toRawUTF8(), 1);
            // TearDown runs before the fixture's members are destroyed, so the process has left
            // the temporary folder by the time temp goes.
            savedDirectory.setAsCurrentWorkingDirectory();
        }

        /** The recording xdg-open, followed by `then` (shell lines) once it has recorded. */
        void writeStandIn (const juce::String& then) const
        {
            const auto script = bin.getChildFile ("xdg-open");
            const auto call = calls.getFullPathName() + "/call.$$";
            // Each argument is written with a NUL after it, the one byte an argument cannot
            // contain, so blanks, quotes and line feeds stay distinguishable. The shell's pid in
            // the name gives each call a file of its own. Writing to .part and renaming makes the
            // recording appear only when whole. Line endings are given as "\n" because JUCE's
            // default of "\r\n" would add a carriage return to the interpreter's name in the first
            // line.
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\0' \"$@\" > \""
                                        + call + ".part\" && mv \"" + call + ".part\" \"" + call + "\"\n" + then,
                                    false,
                                    false,
                                    "\n");
            script.setExecutePermission (true);
        }

        juce::Array<juce::File> recordedCalls() const
        {
            juce::Array<juce::File> complete;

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
                // A function that returns a value cannot use ASSERT, so the failure is recorded
                // and an empty list returned.
                ADD_FAILURE() << found.size() << " calls of xdg-open";
                return {};
            }

            juce::MemoryBlock bytes;
            found.getFirst().loadFileAsData (bytes);

            juce::StringArray arguments;
            const auto* data = static_cast<const char*> (bytes.getData());

            // Cuts at each NUL: for the bytes ab, NUL, c, NUL it adds "ab" at i = 2, moves start
            // to 3 and adds "c" at i = 4.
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

        bool waitForCalls (int count) const
        {
            // Up to 200 waits of 50 ms, about ten seconds, which leaves room for a slow machine
            // while a quick call returns early.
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

        static int threadCount()
        {
            // Linux keeps one directory here for each thread of the process.
            return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
        }

        static int parentOf (int pid)
        {
            const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
            return fields.size() > 2 ? fields[1].getIntValue() : -1;
        }

        // Has to be declared before bin and calls, whose initialisers use temp.root; members are
        // initialised in order of declaration.
        ScopedTempFolder temp;
        const juce::File bin { temp.root.getChildFile ("bin") };
        const juce::File calls { temp.root.getChildFile ("calls") };
        juce::String savedPath;
        juce::File savedDirectory;
    };

    // The base is already a testing::Test, so only the parameter interface is added; TestWithParam
    // would bring in a second Test.
    class FolderNames : public RecordingDesktop, public testing::WithParamInterface<const char*>
    {
    };
} // namespace

TEST_P (FolderNames, ReachXdgOpenAsOneUnchangedArgumentAndRunNothingElse)
{
    const auto folder = temp.root.getChildFile ("samples").getChildFile (GetParam());
    ASSERT_TRUE (folder.createDirectory());
    // Makes sure that JUCE kept the name as given, blanks included; otherwise the test would go on
    // with a different and perhaps harmless name.
    ASSERT_EQ (folder.getFileName(), juce::String (GetParam()));

    EXPECT_TRUE (openFolderInShell (folder));

    // Comparing whole lists also fails if the path was split into several arguments or came with
    // an extra one.
    EXPECT_EQ (argumentsOfTheOneCall(), juce::StringArray (folder.getFullPathName()));
    EXPECT_FALSE (temp.root.getChildFile ("injected").exists()) << "a shell ran part of the folder name";

    for (int i = 0; i < 100 && zombieChildren() > 0; ++i)
        juce::Thread::sleep (50);

    EXPECT_EQ (zombieChildren(), 0) << "xdg-open was left as a zombie";
}

// Apart from the plain one, these names would be split, expanded or run if they were pasted into a
// shell command line, with or without quotes around them, or could pass for an option.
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

    // A wrong call would be recorded only after a delay, so an immediate look could miss it.
    juce::Thread::sleep (200);
    EXPECT_TRUE (recordedCalls().isEmpty());
}

TEST_F (RecordingDesktop, LeavesNoThreadOrChildBehindWhileTheFileManagerRuns)
{
    // xdg-open often runs the file manager in the foreground: this one stays for 30 seconds.
    const auto pidFile = calls.getChildFile ("pid");
    // The pid file lies in the calls folder, but its name does not match "call.*" and so is not
    // counted as a call. exec keeps the pid, so the number written is that of the sleeping process
    // itself.
    writeStandIn ("echo $$ > \"" + pidFile.getFullPathName() + ".part\" && mv \"" + pidFile.getFullPathName() + ".part\" \"" + pidFile.getFullPathName() + "\"\n"
                  + "exec sleep 30\n");
    const auto threadsBefore = threadCount();

    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (openFolderInShell (temp.root));
    // Ten seconds is well below the script's 30, so a call that waited for it to end would fail
    // here.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 10000u) << "the call waited for the file manager";

    ASSERT_TRUE (waitForCalls (1)) << "xdg-open was not called";

    // The script writes its pid after recording the call, so the file may be missing for a moment
    // yet.
    for (int i = 0; i < 200 && ! pidFile.existsAsFile(); ++i)
        juce::Thread::sleep (20);

    const auto xdgOpen = pidFile.loadFileAsString().getIntValue();
    // A missing file reads as 0, and kill with pid 0 would signal the test's own process group.
    ASSERT_GT (xdgOpen, 0);

    EXPECT_NE (parentOf (xdgOpen), (int) getpid()) << "xdg-open is still a child of ours";
    EXPECT_EQ (threadCount(), threadsBefore) << "a thread was left behind";
    EXPECT_EQ (zombieChildren(), 0);

    kill (xdgOpen, SIGKILL);
}
