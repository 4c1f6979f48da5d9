#include "DesktopLauncher.h"

#if JUCE_LINUX || JUCE_BSD
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <sys/wait.h>
    #include <unistd.h>

extern char** environ;
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
    void closeInheritedDescriptors() noexcept
    {
    #if JUCE_LINUX
        close_range (3, ~0U, 0);
    #else
        closefrom (3);
    #endif
    }

    /** Starts a program in a session of its own without keeping it as a child.

        A short-lived intermediate child starts the program and exits at once; once it has
        been waited for, the program belongs to init, which reaps it whenever it ends. So
        nothing here waits on the program, however long it runs (xdg-open often runs the
        file manager in the foreground), and no zombie or thread is left behind.
    */
    bool startWithoutKeepingIt (const std::string& executable, const std::vector<std::string>& arguments)
    {
        // Everything the children need is made here: between fork and exec only
        // async-signal-safe calls are allowed.
        std::vector<std::string> argumentCopies (arguments);
        std::vector<char*> argv;

        for (auto& argument : argumentCopies)
            argv.push_back (argument.data());

        argv.push_back (nullptr);

        const auto devNull = open ("/dev/null", O_RDWR | O_CLOEXEC);

        if (devNull < 0)
            return false;

        const auto intermediate = fork();

        if (intermediate == 0)
        {
            const auto program = fork();

            if (program == 0)
            {
                setsid();
                dup2 (devNull, STDIN_FILENO);
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
                closeInheritedDescriptors();
                execve (executable.c_str(), argv.data(), environ);
                _exit (127);
            }

            _exit (program > 0 ? 0 : 1);
        }

        close (devNull);

        if (intermediate < 0)
            return false;

        int status = 0;

        while (waitpid (intermediate, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
#endif
} // namespace

#if JUCE_LINUX || JUCE_BSD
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
#endif

bool openFolderInShell (juce::File folder)
{
    if (! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    const auto xdgOpen = findProgramOnPath ("xdg-open");

    if (xdgOpen.empty())
        return false;

    return startWithoutKeepingIt (xdgOpen, { "xdg-open", folder.getFullPathName().toStdString() });
#else
    return folder.startAsProcess ({});
#endif
}
