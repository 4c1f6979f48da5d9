#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** How the program takes the signals the system sends it, for as long as this exists.

    On Linux SIGTERM, SIGINT and SIGHUP become quit requests: the handler only writes a byte
    to a pipe that the message loop watches, and onQuitRequest runs on the message thread,
    even inside a modal loop. SIGCHLD is put back to its default, as a launcher may leave it
    ignored, which would have the kernel reap every child before its answer is read.
    Elsewhere this does nothing.
*/
class SystemSignals
{
public:
    explicit SystemSignals (std::function<void()> onQuitRequest);
    ~SystemSignals();

    SystemSignals (const SystemSignals&) = delete;
    SystemSignals& operator= (const SystemSignals&) = delete;

private:
    std::function<void()> onQuit;
};
