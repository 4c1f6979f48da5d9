#include "FolderChooser.h"

#include "ChildProcess.h"
#include "NativeWindow.h"

#if JUCE_LINUX || JUCE_BSD
    #include <cerrno>
    #include <csignal>
    #include <fcntl.h>
    #include <sys/wait.h>
    #include <unistd.h>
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

    std::string parentWindowId()
    {
        auto* window = NativeWindow::windowToStayOver();

        if (window == nullptr || window->getPeer() == nullptr)
            return {};

        return std::to_string ((juce::uint64) (juce::pointer_sized_uint) window->getWindowHandle());
    }

    /** The folder a chooser starts from: the one chosen last, else the home folder; empty
        when neither is there.
    */
    juce::File startFolder (const juce::File& lastFolder)
    {
        if (lastFolder.isDirectory())
            return lastFolder;

        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return home.isDirectory() ? home : juce::File();
    }

    /** Where zenity's dialog opens: a path without a final slash opens its parent with it
        selected, one with the slash opens the folder itself.
    */
    std::string zenityStartPath (const juce::File& lastFolder)
    {
        const auto start = startFolder (lastFolder);

        if (start == juce::File())
            return {};

        return start.getFullPathName().toStdString() + (start == lastFolder ? "" : "/");
    }

    std::optional<ChooserCommand> findChooserCommand (const juce::File& lastFolder)
    {
        const auto windowId = parentWindowId();

        if (const auto zenity = findProgramOnPath ("zenity"); ! zenity.empty())
        {
            ChooserCommand command { zenity, { "zenity", "--file-selection", std::string ("--title=") + chooserTitle, "--directory" }, {} };

            if (const auto start = zenityStartPath (lastFolder); ! start.empty())
                command.arguments.push_back ("--filename=" + start);

            // zenity makes its dialog transient for the window given here.
            if (! windowId.empty())
            {
                command.arguments.push_back ("--attach=" + windowId);
                command.extraEnvironment.push_back ("WINDOWID=" + windowId);
            }

            return command;
        }

        if (const auto kdialog = findProgramOnPath ("kdialog"); ! kdialog.empty())
        {
            ChooserCommand command { kdialog, { "kdialog", std::string ("--title=") + chooserTitle }, {} };

            if (! windowId.empty())
                command.arguments.insert (command.arguments.end(), { "--attach", windowId });

            command.arguments.push_back ("--getexistingdirectory");

            if (const auto start = startFolder (lastFolder); start != juce::File())
                command.arguments.push_back (start.getFullPathName().toStdString());

            return command;
        }

        return std::nullopt;
    }

    /** Reads whatever a non-blocking pipe holds, as it arrives. */
    class PipeReader
    {
    public:
        PipeReader()
        {
            int fds[2];

            if (pipe2 (fds, O_CLOEXEC) != 0)
                return;

            readEnd = fds[0];
            writeEnd = fds[1];
            fcntl (readEnd, F_SETFL, O_NONBLOCK);
        }

        ~PipeReader()
        {
            closeWriteEnd();

            if (readEnd >= 0)
                close (readEnd);
        }

        PipeReader (const PipeReader&) = delete;
        PipeReader& operator= (const PipeReader&) = delete;

        bool isOpen() const noexcept { return readEnd >= 0; }
        int getWriteEnd() const noexcept { return writeEnd; }

        void closeWriteEnd()
        {
            if (writeEnd >= 0)
                close (writeEnd);

            writeEnd = -1;
        }

        void readAvailable()
        {
            char buffer[4096];

            for (;;)
            {
                const auto n = read (readEnd, buffer, sizeof (buffer));

                if (n > 0)
                    collected.append (buffer, (size_t) n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    return;
            }
        }

        const std::string& text() const noexcept { return collected; }

    private:
        int readEnd = -1, writeEnd = -1;
        std::string collected;
    };

    /** A chooser program with its output and error output on pipes that are read as they
        arrive, so the program never waits on a full pipe while the message loop runs.
    */
    class ChooserProcess
    {
    public:
        explicit ChooserProcess (const ChooserCommand& command)
        {
            if (! output.isOpen() || ! errors.isOpen())
                return;

            const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
            const auto locale = chooserLocaleFor (std::getenv ("LC_ALL"), std::getenv ("LC_CTYPE"), std::getenv ("LANG"));
            auto extra = command.extraEnvironment;
            extra.insert (extra.end(), locale.added.begin(), locale.added.end());

            // A chooser given no folder opens in its working folder.
            const ChildCommand child { command.executable,
                                       command.arguments,
                                       environmentWith (extra, locale.removed),
                                       home.isDirectory() ? home.getFullPathName().toStdString() : std::string() };

            pid = startChildProcess (child, { -1, output.getWriteEnd(), errors.getWriteEnd() }, false);
            output.closeWriteEnd();
            errors.closeWriteEnd();
        }

        ~ChooserProcess()
        {
            if (pid > 0 && ! ended)
            {
                kill (pid, SIGKILL);
                waitForEnd (0);
            }
        }

        ChooserProcess (const ChooserProcess&) = delete;
        ChooserProcess& operator= (const ChooserProcess&) = delete;

        bool started() const noexcept { return pid > 0; }

        /** Takes in the output that has arrived; true once the program has ended. */
        bool poll()
        {
            readAvailable();

            if (! ended && waitForEnd (WNOHANG))
                readAvailable();

            return ended;
        }

        /** The exit status of a program that has ended, or -1 when a signal ended it. */
        int exitStatus() const noexcept { return WIFEXITED (status) ? WEXITSTATUS (status) : -1; }

        const std::string& answer() const noexcept { return output.text(); }
        const std::string& errorOutput() const noexcept { return errors.text(); }

    private:
        void readAvailable()
        {
            output.readAvailable();
            errors.readAvailable();
        }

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

        PipeReader output, errors;
        pid_t pid = -1;
        int status = 0;
        bool ended = false;
    };

    /** Keeps every other component from taking input for as long as it exists. */
    class InputBlocker : public juce::Component
    {
    public:
        InputBlocker()
        {
            enterModalState (false);
            reportBlockingChanged();
        }

        ~InputBlocker() override
        {
            exitModalState (0);
            reportBlockingChanged();
        }

        // Blocked controls are hidden from screen readers, but JUCE tells them of no change
        // when a modal state begins or ends; without this they would learn that the window's
        // controls and its focus are back only at the next event.
        static void reportBlockingChanged()
        {
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* handler = juce::ComponentPeer::getPeer (i)->getComponent().getAccessibilityHandler())
                    handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
        }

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

        return readChooserAnswer (process.exitStatus(), process.answer(), process.errorOutput());
    }
#endif
} // namespace

FolderChoice chooseFolderOnDesktop (const juce::File& lastFolder)
{
#if JUCE_LINUX || JUCE_BSD
    if (const auto command = findChooserCommand (lastFolder))
        if (const auto answer = runChooserProgram (*command))
            return *answer;

    return runJuceChooser (false);
#else
    juce::ignoreUnused (lastFolder);
    return runJuceChooser (true);
#endif
}
