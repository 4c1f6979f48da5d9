/*
 * Turns quit signals into an ordinary callback on the message loop. The handler writes to a pipe,
 * the loop sees its read end become readable, and the callback empties it and calls onQuit. The
 * pipe is shared by the whole process, so only one object may exist at a time.
 */
#include "SystemSignals.h"

#if JUCE_LINUX || JUCE_BSD
    #include <cerrno>
    #include <csignal>
    #include <fcntl.h>
    #include <unistd.h>

namespace
{
    constexpr int quitSignals[] = { SIGTERM, SIGINT, SIGHUP };

    // One pipe for the process: a signal handler can reach nothing else.
    int signalPipe[2] = { -1, -1 };

    // A full pipe makes the write fail rather than block, and loses nothing, as the bytes already
    // waiting wake the loop. errno is put back because the signal may land between a failed call
    // and the code that reads its error.
    extern "C" void writeQuitRequest (int)
    {
        const auto savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = write (signalPipe[1], &byte, 1);
        errno = savedErrno;
    }

    // Ends when the non-blocking read finds the pipe empty, so three signals that arrive before
    // the loop looks give one onQuit call.
    void drain (int fd)
    {
        char buffer[64];

        while (read (fd, buffer, sizeof (buffer)) > 0)
        {
        }
    }

    void setHandler (int signalNumber, void (*handler) (int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset (&action.sa_mask);
        sigaction (signalNumber, &action, nullptr);
    }
} // namespace

SystemSignals::SystemSignals (std::function<void()> onQuitRequest)
    : onQuit (std::move (onQuitRequest))
{
    setHandler (SIGCHLD, SIG_DFL);

    if (pipe2 (signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [this] (int fd)
                                              {
                                                  drain (fd);
                                                  onQuit();
                                              });

    // Set last, so that no handler runs before its pipe exists and is watched.
    for (auto signalNumber : quitSignals)
        setHandler (signalNumber, writeQuitRequest);
}

SystemSignals::~SystemSignals()
{
    if (signalPipe[0] < 0)
        return;

    // The handlers go before the pipe is closed, or a late signal would write to a closed or
    // reused descriptor.
    for (auto signalNumber : quitSignals)
        setHandler (signalNumber, SIG_DFL);

    juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);
    close (signalPipe[0]);
    close (signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
#else
SystemSignals::SystemSignals (std::function<void()> onQuitRequest)
    : onQuit (std::move (onQuitRequest))
{
}

SystemSignals::~SystemSignals() = default;
#endif
