#include "StopSignals.h"

#include <atomic>
#include <csignal>

#if defined(_WIN32)
    #include <windows.h>
#endif

namespace
{
    std::atomic<int> stopStatus { 0 };

    static_assert (std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

#if defined(_WIN32)
    BOOL WINAPI onConsoleControl (DWORD event)
    {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
            return FALSE;

        stopStatus = event == CTRL_C_EVENT ? 128 + SIGINT : 128 + SIGTERM;
        return TRUE;
    }
#else
    void onStopSignal (int signalNumber)
    {
        stopStatus = 128 + signalNumber;
    }
#endif
} // namespace

void catchStopSignals()
{
#if defined(_WIN32)
    SetConsoleCtrlHandler (onConsoleControl, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    // No SA_RESTART: a write to a pipe or terminal that nobody reads must end with the signal.
    // Writing a file is never interrupted, so a preset under way is finished all the same.
    action.sa_flags = 0;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
#endif
}

int stopSignalStatus() noexcept
{
    return stopStatus.load();
}
