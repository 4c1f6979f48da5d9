#include "ChildProcess.h"

#if JUCE_LINUX || JUCE_BSD
    #include <algorithm>
    #include <cerrno>
    #include <csignal>
    #include <fcntl.h>
    #include <sys/resource.h>
    #include <sys/stat.h>
    #include <sys/syscall.h>
    #include <sys/wait.h>
    #include <unistd.h>

extern char** environ;

namespace
{
    std::vector<char*> pointersTo (std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;

        for (auto& s : strings)
            pointers.push_back (s.data());

        pointers.push_back (nullptr);
        return pointers;
    }

    int highestPossibleDescriptor() noexcept
    {
        struct rlimit limit;

        if (getrlimit (RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return (int) std::min<rlim_t> (limit.rlim_cur, 1 << 20);

        return 1 << 16;
    }

    /** Everything the child needs, made before the fork. */
    struct PreparedChild
    {
        explicit PreparedChild (const ChildCommand& command)
            : arguments (command.arguments)
            , environment (command.environment)
            , argv (pointersTo (arguments))
            , envp (pointersTo (environment))
            , executable (command.executable)
            , workingDirectory (command.workingDirectory)
        {
        }

        std::vector<std::string> arguments, environment;
        std::vector<char*> argv, envp;
        std::string executable, workingDirectory;
        int devNull = open ("/dev/null", O_RDWR | O_CLOEXEC);
        int descriptorLimit = highestPossibleDescriptor();
    };

    // close_range has a wrapper only from glibc 2.34 on, so it is called through syscall: the
    // portable build's glibc 2.31 may know the call by the kernel's name for it alone.
    #if JUCE_LINUX && ! defined(SYS_close_range) && defined(__NR_close_range)
        #define SYS_close_range __NR_close_range
    #endif

    // From here on only async-signal-safe calls: the child of a fork in a process with
    // threads may call nothing else.
    void closeDescriptorsFrom3 (int descriptorLimit) noexcept
    {
    #if JUCE_LINUX
        #if defined(SYS_close_range)
        if (syscall (SYS_close_range, 3U, ~0U, 0U) == 0)
            return;
        #endif
    #else
        closefrom (3);
        return;
    #endif

        // Kernels before 5.9, and sandboxes that filter the call.
        for (int fd = 3; fd < descriptorLimit; ++fd)
            close (fd);
    }

    void resetSignals() noexcept
    {
        sigset_t none;
        sigemptyset (&none);
        sigprocmask (SIG_SETMASK, &none, nullptr);

        for (auto signalNumber : { SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP })
            signal (signalNumber, SIG_DFL);
    }

    [[noreturn]] void becomeProgram (const PreparedChild& child, ChildStreams streams, bool inOwnSession) noexcept
    {
        if (inOwnSession)
            setsid();

        dup2 (streams.input >= 0 ? streams.input : child.devNull, STDIN_FILENO);
        dup2 (streams.output >= 0 ? streams.output : child.devNull, STDOUT_FILENO);
        dup2 (streams.error >= 0 ? streams.error : child.devNull, STDERR_FILENO);

        if (! child.workingDirectory.empty() && chdir (child.workingDirectory.c_str()) != 0)
        {
            // The program starts where this process is; only where a dialog opens changes.
        }

        closeDescriptorsFrom3 (child.descriptorLimit);
        resetSignals();
        execve (child.executable.c_str(), child.argv.data(), child.envp.data());
        _exit (127);
    }

    bool waitForExitStatusZero (pid_t pid)
    {
        int status = 0;

        while (waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
} // namespace

std::string findProgramOnPath (const std::string& program)
{
    auto isExecutableFile = [] (const std::string& path)
    {
        struct stat info;
        return stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && access (path.c_str(), X_OK) == 0;
    };

    const auto* variable = std::getenv ("PATH");
    const std::string directories = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";

    for (size_t start = 0;;)
    {
        const auto end = directories.find (':', start);
        const auto directory = directories.substr (start, end == std::string::npos ? std::string::npos : end - start);
        const auto candidate = (directory.empty() ? std::string (".") : directory) + "/" + program;

        if (isExecutableFile (candidate))
            return candidate;

        if (end == std::string::npos)
            return {};

        start = end + 1;
    }
}

namespace
{
    std::string nameOf (const std::string& entry)
    {
        return entry.substr (0, entry.find ('='));
    }

    bool contains (const std::vector<std::string>& names, const std::string& name)
    {
        return std::find (names.begin(), names.end(), name) != names.end();
    }

    // The portable download's launcher sets what its bundled libraries need (the fonts'
    // configuration) and says what it did: the names it set or unset in QUILLORY_LAUNCHER_SET,
    // separated by colons, and the value each had before in QUILLORY_LAUNCHER_ORIGINAL_<name>
    // where it had one. The programs this one starts are not part of the bundle.
    const std::string launcherListName = "QUILLORY_LAUNCHER_SET";
    const std::string launcherOriginalPrefix = "QUILLORY_LAUNCHER_ORIGINAL_";

    std::vector<std::string> namesTheLauncherSet()
    {
        std::vector<std::string> names;
        const auto* variable = std::getenv (launcherListName.c_str());

        for (std::string list (variable != nullptr ? variable : ""); ! list.empty();)
        {
            const auto end = list.find (':');
            names.push_back (list.substr (0, end));
            list = end == std::string::npos ? std::string() : list.substr (end + 1);
        }

        return names;
    }

    /** This process's environment as it was before a launcher of ours changed it. */
    std::vector<std::string> environmentBeforeTheLauncher()
    {
        const auto launcherSet = namesTheLauncherSet();
        std::vector<std::string> result;

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string existing (*entry);
            const auto name = nameOf (existing);

            if (name.rfind (launcherOriginalPrefix, 0) == 0)
            {
                const auto original = existing.substr (launcherOriginalPrefix.size());

                if (contains (launcherSet, nameOf (original)))
                    result.push_back (original);
            }
            else if (name != launcherListName && ! contains (launcherSet, name))
            {
                result.push_back (existing);
            }
        }

        return result;
    }
} // namespace

std::vector<std::string> environmentWith (const std::vector<std::string>& extra, const std::vector<std::string>& removed)
{
    std::vector<std::string> result (extra);

    for (const auto& existing : environmentBeforeTheLauncher())
    {
        const auto name = nameOf (existing);
        const auto replaced = std::any_of (extra.begin(), extra.end(), [&] (const std::string& e)
                                           {
                                               return nameOf (e) == name;
                                           });

        if (! replaced && ! contains (removed, name))
            result.push_back (existing);
    }

    return result;
}

pid_t startChildProcess (const ChildCommand& command, ChildStreams streams, bool inOwnSession)
{
    const PreparedChild child (command);

    if (child.devNull < 0)
        return -1;

    const auto pid = fork();

    if (pid == 0)
    {
        if (! inOwnSession)
            becomeProgram (child, streams, false);

        const auto program = fork();

        if (program == 0)
            becomeProgram (child, streams, true);

        _exit (program > 0 ? 0 : 1);
    }

    close (child.devNull);

    if (pid < 0 || ! inOwnSession)
        return pid;

    return waitForExitStatusZero (pid) ? 0 : -1;
}
#endif
