/*
 * Runs the program in a forked child and collects what it prints. The constructor opens a pipe or
 * a raw terminal for standard output and a pipe for standard error, then forks. readSome() appends
 * what has arrived to the result and sets a descriptor to -1 when its stream ends; waitForOutput()
 * and finish() loop over it until their condition or deadline is met. finish() reaps the child and
 * clears the pid, so it comes last and once; without it the destructor kills and reaps.
 */
#include "CliProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace clitest
{
    namespace
    {
        // The -1 makes a second call harmless and lets poll() skip the stream.
        void closeIfOpen (int& fd)
        {
            if (fd >= 0)
                close (fd);

            fd = -1;
        }

        /** A terminal that passes bytes both ways unchanged: no CR added to a line feed. */
        void openRawTerminal (int& master, int& slave)
        {
            if (openpty (&master, &slave, nullptr, nullptr, nullptr) != 0)
                throw std::runtime_error ("openpty failed");

            termios settings;
            tcgetattr (slave, &settings);
            cfmakeraw (&settings);
            tcsetattr (slave, TCSANOW, &settings);
        }

        /** A copy of the program that nobody can start: a build folder inside a home that only
            its owner may enter (as /root is) is out of nobody's reach. Made once for the test
            program, in a folder of its own, and removed when the test program ends.
        */
        struct CopyForOtherUser
        {
            CopyForOtherUser()
            {
                // mkdtemp() writes the final name over the X's, so this has to be a writable
                // array. It makes the folder with mode 0700, hence the chmod that lets other users
                // in.
                char made[] = "/tmp/quillory-cli-XXXXXX";

                if (mkdtemp (made) == nullptr || chmod (made, 0755) != 0)
                    throw std::runtime_error ("could not make a folder for the program's copy");

                folder = made;
                program = folder + "/quillory-cli";
                std::filesystem::copy_file (QUILLORY_CLI_PATH, program);

                if (chmod (program.c_str(), 0755) != 0)
                    throw std::runtime_error ("could not make the program's copy executable");
            }

            ~CopyForOtherUser()
            {
                // With an error code remove_all() reports instead of throwing, which a destructor
                // must not do.
                std::error_code ignored;
                std::filesystem::remove_all (folder, ignored);
            }

            std::string folder, program;
        };

        const std::string& programFor (const CliStart& start)
        {
            static const std::string built = QUILLORY_CLI_PATH;

            if (! start.asOtherUser)
                return built;

            // Made at the first start that needs it. Both strings are static, so the returned
            // reference stays valid.
            static const CopyForOtherUser copy;
            return copy.program;
        }

        /** Says on the child's error output why the program could not be started, with
            nothing but write(), as a child of a threaded program may.
        */
        void reportExecFailure (const std::string& program, int error)
        {
            char digits[16];
            auto length = sizeof (digits);

            // Digits are filled in from the back: 13 puts '3' at index 15 and '1' at 14, and the
            // two bytes from index 14 are written. The loop runs at least once, so 0 gives a digit
            // too.
            do
            {
                digits[--length] = (char) ('0' + error % 10);
                error /= 10;
            } while (error > 0 && length > 0);

            const char prefix[] = "could not start ";
            const char middle[] = ": errno ";
            [[maybe_unused]] auto written = write (STDERR_FILENO, prefix, sizeof (prefix) - 1);
            written = write (STDERR_FILENO, program.data(), program.size());
            written = write (STDERR_FILENO, middle, sizeof (middle) - 1);
            written = write (STDERR_FILENO, digits + length, sizeof (digits) - length);
            written = write (STDERR_FILENO, "\n", 1);
        }

        // Runs in the child and leaves by execv() or _exit() alone. exit() would run the test
        // program's own cleanup and flush its buffers a second time.
        [[noreturn]] void execInChild (const std::string& program, const std::vector<std::string>& arguments, const CliStart& start, int outFd, int errFd)
        {
            // The duplicates do not inherit close-on-exec, so they outlive execv() while the pipe
            // ends they were made from are closed.
            dup2 (outFd, STDOUT_FILENO);
            dup2 (errFd, STDERR_FILENO);

            const auto devNull = open ("/dev/null", O_RDONLY);
            dup2 (devNull, STDIN_FILENO);

            if (chdir (start.workingFolder.c_str()) != 0)
                _exit (126);

            // The group goes first: once the user is no longer root, setgid() would be refused.
            if (start.asOtherUser && (setgid (nobody) != 0 || setuid (nobody) != 0))
                _exit (126);

            std::vector<char*> argv { const_cast<char*> (program.c_str()) };

            for (const auto& argument : arguments)
                argv.push_back (const_cast<char*> (argument.c_str()));

            argv.push_back (nullptr);
            execv (program.c_str(), argv.data());
            // Reached only when execv() failed. Status 127 sets this apart from the 126 of a
            // failed preparation.
            reportExecFailure (program, errno);
            _exit (127);
        }
    } // namespace

    CliProcess::CliProcess (const std::vector<std::string>& arguments, const CliStart& start)
    {
        int outPipe[2], errPipe[2];

        if (pipe2 (errPipe, O_CLOEXEC) != 0)
            throw std::runtime_error ("pipe failed");

        int childOut = -1;

        if (start.stdoutOnTerminal)
        {
            openRawTerminal (outFd, childOut);
        }
        else
        {
            if (pipe2 (outPipe, O_CLOEXEC) != 0)
                throw std::runtime_error ("pipe failed");

            outFd = outPipe[0];
            childOut = outPipe[1];
        }

        errFd = errPipe[0];
        // openpty() does not set this flag, and the program must not inherit the reading end. A
        // pipe has it already.
        fcntl (outFd, F_SETFD, FD_CLOEXEC);
        // Called before the fork, so that making the copy, and an exception from it, stay in the
        // parent.
        const auto& program = programFor (start);
        pid = fork();

        if (pid == 0)
            execInChild (program, arguments, start, childOut, errPipe[1]);

        // The parent has to give up its writing ends, or the streams would never read as ended
        // after the child has gone.
        close (childOut);
        close (errPipe[1]);
    }

    CliProcess::~CliProcess()
    {
        // The check matters: kill() with -1 would signal every process it may reach.
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        closeIfOpen (outFd);
        closeIfOpen (errFd);
    }

    bool CliProcess::readSome (std::chrono::milliseconds timeout)
    {
        // poll() ignores a negative descriptor and sets its revents to 0, so a closed stream drops
        // out.
        pollfd fds[2] = { { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 } };

        if (poll (fds, 2, (int) timeout.count()) < 0)
            return errno == EINTR;

        for (int i = 0; i < 2; ++i)
        {
            auto& fd = i == 0 ? outFd : errFd;

            // Any event counts, not just POLLIN, because a hang-up can come alone and only the
            // read then shows the end.
            if (fd < 0 || fds[i].revents == 0)
                continue;

            char buffer[4096];
            const auto got = read (fd, buffer, sizeof (buffer));

            // A terminal whose other end has closed reads as an error (EIO), a pipe as its end.
            if (got <= 0)
                closeIfOpen (fd);
            else
                (i == 0 ? result.out : result.err).append (buffer, (size_t) got);
        }

        return true;
    }

    bool CliProcess::waitForOutput (const std::string& text, std::chrono::seconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;

        // The whole output so far is searched, so a text split over two reads is found. Standard
        // error is drained meanwhile, which keeps the child from blocking on a full pipe.
        while (result.out.find (text) == std::string::npos)
        {
            if (outFd < 0 || std::chrono::steady_clock::now() > end)
                return false;

            readSome (std::chrono::milliseconds (100));
        }

        return true;
    }

    CliResult CliProcess::finish (std::chrono::seconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;

        while ((outFd >= 0 || errFd >= 0) && std::chrono::steady_clock::now() < end)
            readSome (std::chrono::milliseconds (100));

        // The output is closed once the program has gone; a program still running past the
        // deadline is killed and reported as not ended.
        int status = 0;

        // A stream still open here means the deadline passed. Without the kill the waitpid() below
        // could wait for good.
        if (outFd >= 0 || errFd >= 0)
            kill (pid, SIGKILL);

        waitpid (pid, &status, 0);
        // The number may be reused once reaped, so the destructor must not signal it. processId()
        // is of use only before this.
        pid = -1;
        result.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        return result;
    }

    CliResult runCli (const std::vector<std::string>& arguments, const CliStart& start)
    {
        CliProcess process (arguments, start);
        return process.finish (std::chrono::seconds (120));
    }

    bool runningAsRoot()
    {
        return geteuid() == 0;
    }
} // namespace clitest
