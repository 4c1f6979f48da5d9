#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport
{
    /** One thread of a process as the kernel shows it in /proc. */
    struct ThreadSleep
    {
        std::string name;

        /** The thread's system call, as /proc/PID/task/TID/syscall gives it: its number and
            arguments, or "running". */
        std::string syscall;

        /** Whether the thread waits with no deadline: nothing but an event from outside (a
            descriptor, another thread, a signal) can wake it. */
        bool waitsWithoutDeadline = false;
    };

    /** Whether a /proc/PID/task/TID/syscall line is a wait with no deadline: poll or ppoll
        without a timeout, a futex wait without one, or epoll_wait without one. */
    bool isWaitWithoutDeadline (const std::string& syscallLine);

    /** Every thread of a process; empty when it cannot be read. */
    std::vector<ThreadSleep> threadsOf (pid_t process);

    /** JUCE's timer thread of the process ("JUCE Timer" in JUCE 7, "JUCE v8.x.y: Timer" cut to
        the kernel's 15 characters in JUCE 8), or nothing while there is none. */
    std::optional<ThreadSleep> juceTimerThreadOf (pid_t process);

    /** Whether every thread of the process waits with no deadline: while nothing comes from
        outside, none of them will run again. */
    bool sleepsUntilAnEventComes (pid_t process);

    /** The threads, one a line, to say in a failure what was awake. */
    std::string describeThreads (pid_t process);
} // namespace testsupport
