/*
 * Runs shell commands through startChildProcess and tells from what they print which descriptors
 * and which environment the child received. Each test first changes the test process itself,
 * starts the child by way of shellLine and outputOfChild, then undoes the change, since
 * descriptors and variables would otherwise reach later tests in the same process.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // The default environment is built anew at each call, so variables set just before the call
    // are in it.
    ChildCommand shellLine (const std::string& line, std::vector<std::string> environment = environmentWith ({}))
    {
        return { "/bin/sh", { "sh", "-c", line }, std::move (environment), {} };
    }

    /** Runs a child and returns what it printed. */
    std::string outputOfChild (const ChildCommand& command)
    {
        int fds[2];
        EXPECT_EQ (pipe2 (fds, O_CLOEXEC), 0);

        const auto pid = startChildProcess (command, { -1, fds[1], -1 }, false);
        // Our copy of the write end must be closed before reading: while it is open, read waits
        // for more instead of returning 0 once the child has ended.
        close (fds[1]);
        EXPECT_GT (pid, 0);

        std::string output;
        char buffer[256];

        for (ssize_t n; (n = read (fds[0], buffer, sizeof (buffer))) > 0;)
            output.append (buffer, (size_t) n);

        close (fds[0]);
        // Waiting comes after the pipe is drained, as a child blocked on a full pipe would never
        // exit.
        waitpid (pid, nullptr, 0);
        return output;
    }
} // namespace

TEST (ChildProcess, KeepsNoDescriptorOfOursButTheStandardThree)
{
    // Inherited from whoever started us, or opened without O_CLOEXEC by a library.
    const auto leaked = open ("/dev/null", O_RDONLY);
    // Below 3 it would be one of the standard descriptors, and the test would prove nothing.
    ASSERT_GE (leaked, 3);

    // $$ is the shell's pid, so the descriptor ls opens to read the directory is not in the list.
    EXPECT_EQ (outputOfChild (shellLine ("/bin/ls /proc/$$/fd | /usr/bin/tr '\\n' ' '")), "0 1 2 ");

    close (leaked);
}

TEST (ChildProcess, GetsTheEnvironmentItIsGivenWithEntriesReplacedAndRemoved)
{
    setenv ("QUILLORY_TEST_KEPT", "kept", 1);
    setenv ("QUILLORY_TEST_REPLACED", "old", 1);
    setenv ("QUILLORY_TEST_REMOVED", "removed", 1);

    const auto environment = environmentWith ({ "QUILLORY_TEST_REPLACED=new" }, { "QUILLORY_TEST_REMOVED" });
    const auto command = shellLine ("echo \"$QUILLORY_TEST_KEPT $QUILLORY_TEST_REPLACED [$QUILLORY_TEST_REMOVED]\"", environment);

    EXPECT_EQ (outputOfChild (command), "kept new []\n");

    unsetenv ("QUILLORY_TEST_KEPT");
    unsetenv ("QUILLORY_TEST_REPLACED");
    unsetenv ("QUILLORY_TEST_REMOVED");
}

TEST (ChildProcess, GetsTheEnvironmentAsItWasBeforeTheBundlesLauncherChangedIt)
{
    // As the portable download's launcher leaves it: one variable replaced, one set that was
    // not set before, one unset that was set.
    setenv ("QUILLORY_TEST_REPLACED", "bundle", 1);
    setenv ("QUILLORY_LAUNCHER_ORIGINAL_QUILLORY_TEST_REPLACED", "user's = value", 1);
    setenv ("QUILLORY_TEST_ADDED", "bundle", 1);
    unsetenv ("QUILLORY_TEST_UNSET");
    setenv ("QUILLORY_LAUNCHER_ORIGINAL_QUILLORY_TEST_UNSET", "user's", 1);
    // Each listed name gets its saved original back, or is removed if there is none, as with
    // QUILLORY_TEST_ADDED.
    setenv ("QUILLORY_LAUNCHER_SET", "QUILLORY_TEST_REPLACED:QUILLORY_TEST_ADDED:QUILLORY_TEST_UNSET", 1);

    // The form with -unset tells a missing variable from an empty one. When nothing matches, grep
    // -c prints 0 but exits with 1, hence the || true.
    const auto command = shellLine ("echo \"[$QUILLORY_TEST_REPLACED] [${QUILLORY_TEST_ADDED-unset}] [$QUILLORY_TEST_UNSET]\";"
                                    "/usr/bin/env | /bin/grep -c '^QUILLORY_LAUNCHER' || true");

    EXPECT_EQ (outputOfChild (command), "[user's = value] [unset] [user's]\n0\n");

    for (const auto* name : { "QUILLORY_TEST_REPLACED", "QUILLORY_TEST_ADDED", "QUILLORY_LAUNCHER_SET", "QUILLORY_LAUNCHER_ORIGINAL_QUILLORY_TEST_REPLACED", "QUILLORY_LAUNCHER_ORIGINAL_QUILLORY_TEST_UNSET" })
        unsetenv (name);
}
