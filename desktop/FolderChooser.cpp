#include "FolderChooser.h"

#include "DesktopLauncher.h"

#if JUCE_LINUX || JUCE_BSD
    #include <cerrno>
    #include <csignal>
    #include <fcntl.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <unistd.h>

extern char** environ;
#endif

namespace
{
    constexpr const char* chooserTitle = "Open Folder";

    FolderChoice runJuceChooser (bool useNativeDialog)
    {
        juce::FileChooser chooser (chooserTitle, juce::File(), juce::String(), useNativeDialog, false, nullptr);

        if (chooser.browseForDirectory())
            return FolderChoice::chosen (chooser.getResult());

        return FolderChoice::cancelled();
    }

#if JUCE_LINUX || JUCE_BSD
    struct ChooserCommand
    {
        std::string executable;
        std::vector<std::string> arguments;
        std::vector<std::string> extraEnvironment;
    };

    std::string activeWindowId()
    {
        if (auto* window = juce::TopLevelWindow::getActiveTopLevelWindow())
            return std::to_string ((juce::uint64) (juce::pointer_sized_uint) window->getWindowHandle());

        return {};
    }

    std::optional<ChooserCommand> findChooserCommand()
    {
        const auto windowId = activeWindowId();

        if (const auto zenity = findProgramOnPath ("zenity"); ! zenity.empty())
        {
            ChooserCommand command { zenity, { "zenity", "--file-selection", std::string ("--title=") + chooserTitle, "--directory" }, {} };

            // zenity keeps its dialog over the window it is given here.
            if (! windowId.empty())
                command.extraEnvironment.push_back ("WINDOWID=" + windowId);

            return command;
        }

        if (const auto kdialog = findProgramOnPath ("kdialog"); ! kdialog.empty())
        {
            ChooserCommand command { kdialog, { "kdialog", std::string ("--title=") + chooserTitle }, {} };

            if (! windowId.empty())
                command.arguments.insert (command.arguments.end(), { "--attach", windowId });

            command.arguments.push_back ("--getexistingdirectory");
            return command;
        }

        return std::nullopt;
    }

    std::vector<std::string> environmentWith (const std::vector<std::string>& extra)
    {
        std::vector<std::string> result (extra);

        auto nameOf = [] (const std::string& entry)
        { return entry.substr (0, entry.find ('=')); };

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string existing (*entry);
            const auto overridden = std::any_of (extra.begin(), extra.end(), [&] (const std::string& e)
                                                 { return nameOf (e) == nameOf (existing); });

            if (! overridden)
                result.push_back (existing);
        }

        return result;
    }

    std::vector<char*> pointersTo (std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;

        for (auto& s : strings)
            pointers.push_back (s.data());

        pointers.push_back (nullptr);
        return pointers;
    }

    /** A chooser program with its output on a pipe that is read as it arrives, so the program
        never waits on a full pipe while the message loop runs.
    */
    class ChooserProcess
    {
    public:
        explicit ChooserProcess (const ChooserCommand& command)
        {
            int fds[2];

            if (pipe2 (fds, O_CLOEXEC) != 0)
                return;

            outputFd = fds[0];
            fcntl (outputFd, F_SETFL, O_NONBLOCK);

            auto arguments = command.arguments;
            auto environment = environmentWith (command.extraEnvironment);
            auto argv = pointersTo (arguments);
            auto envp = pointersTo (environment);
            const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

            // The dialog opens where the platform likes; zenity's default is its working folder.
            if (home.isDirectory())
                posix_spawn_file_actions_addchdir_np (&actions, home.getFullPathName().toRawUTF8());

            if (posix_spawn (&pid, command.executable.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
                pid = -1;

            posix_spawn_file_actions_destroy (&actions);
            close (fds[1]);
        }

        ~ChooserProcess()
        {
            if (pid > 0 && ! ended)
            {
                kill (pid, SIGKILL);
                waitForEnd (0);
            }

            if (outputFd >= 0)
                close (outputFd);
        }

        ChooserProcess (const ChooserProcess&) = delete;
        ChooserProcess& operator= (const ChooserProcess&) = delete;

        bool started() const noexcept { return pid > 0; }

        /** Takes in the output that has arrived; true once the program has ended. */
        bool poll()
        {
            readAvailableOutput();

            if (! ended && waitForEnd (WNOHANG))
                readAvailableOutput();

            return ended;
        }

        /** The exit status of a program that has ended, or -1 when a signal ended it. */
        int exitStatus() const noexcept { return WIFEXITED (status) ? WEXITSTATUS (status) : -1; }

        const std::string& output() const noexcept { return collected; }

    private:
        bool waitForEnd (int options)
        {
            for (;;)
            {
                const auto result = waitpid (pid, &status, options);

                if (result == pid)
                    return ended = true;

                if (result == 0)
                    return false;

                // Reaped elsewhere, or never ours: its answer is lost, which counts as a failure.
                if (errno != EINTR)
                {
                    status = -1;
                    return ended = true;
                }
            }
        }

        void readAvailableOutput()
        {
            char buffer[4096];

            for (;;)
            {
                const auto n = read (outputFd, buffer, sizeof (buffer));

                if (n > 0)
                    collected.append (buffer, (size_t) n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    return;
            }
        }

        pid_t pid = -1;
        int outputFd = -1;
        int status = 0;
        bool ended = false;
        std::string collected;
    };

    /** Keeps every other component from taking input for as long as it exists. */
    class InputBlocker : public juce::Component
    {
    public:
        InputBlocker() { enterModalState (false); }
        ~InputBlocker() override { exitModalState (0); }

        // The chooser's dialog keeps itself over the window; a click beside it needs no beep.
        void inputAttemptWhenModal() override {}
    };

    /** Runs the chooser program while the message loop goes on; nothing when it failed. */
    std::optional<FolderChoice> runChooserProgram (const ChooserCommand& command)
    {
        ChooserProcess process (command);

        if (! process.started())
            return std::nullopt;

        const InputBlocker blocker;

        while (! process.poll())
            if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (20))
                return FolderChoice::cancelled(); // quitting: the dialog goes with the program

        return readChooserAnswer (process.exitStatus(), process.output());
    }
#endif
} // namespace

#if JUCE_LINUX || JUCE_BSD
std::optional<FolderChoice> readChooserAnswer (int exitStatus, std::string output)
{
    if (exitStatus == 1)
        return FolderChoice::cancelled();

    if (exitStatus != 0)
        return std::nullopt;

    if (! output.empty() && output.back() == '\n')
        output.pop_back();

    if (output.empty())
        return FolderChoice::cancelled();

    if (output.find ('\0') != std::string::npos)
        return std::nullopt;

    if (output.front() != '/')
        return std::nullopt;

    return FolderChoice::chosen (std::move (output));
}
#endif

FolderChoice chooseFolderOnDesktop()
{
#if JUCE_LINUX || JUCE_BSD
    if (const auto command = findChooserCommand())
        if (const auto answer = runChooserProgram (*command))
            return *answer;

    return runJuceChooser (false);
#else
    return runJuceChooser (true);
#endif
}
