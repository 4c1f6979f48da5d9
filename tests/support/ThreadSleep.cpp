/*
 * Judges from /proc whether a process has gone quiet, by decoding the system call that each of its
 * threads is blocked in. threadsOf takes one snapshot of names and syscall lines, and
 * isWaitWithoutDeadline classes each line from its text alone. The other functions that take a
 * process each ask threadsOf for a fresh snapshot, so two calls in a row may see different states.
 */
#include "ThreadSleep.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>

namespace testsupport
{
    namespace
    {
        std::string firstLineOf (const std::filesystem::path& file)
        {
            std::ifstream in (file);
            std::string line;
            std::getline (in, line);
            return line;
        }

        std::vector<std::uint64_t> numbersOf (const std::string& syscallLine)
        {
            std::istringstream in (syscallLine);
            std::vector<std::uint64_t> numbers;
            std::string field;

            // Base 0 lets stoull take both forms in the line, the decimal call number and the
            // 0x-prefixed arguments. It throws on a word such as "running", so that line has to be
            // turned away beforehand.
            while (in >> field)
                numbers.push_back (std::stoull (field, nullptr, 0));

            return numbers;
        }

        bool isFutexWait (std::uint64_t operation)
        {
            constexpr std::uint64_t futexCommand = 0x7f; // without FUTEX_PRIVATE_FLAG and FUTEX_CLOCK_REALTIME
            constexpr std::uint64_t futexWait = 0, futexWaitBitset = 9;
            // The flags sit above the low seven bits: a private FUTEX_WAIT_BITSET on the realtime
            // clock is 9 + 128 + 256 = 0x189, and masking leaves 9.
            const auto command = operation & futexCommand;
            return command == futexWait || command == futexWaitBitset;
        }
    } // namespace

    bool isWaitWithoutDeadline (const std::string& syscallLine)
    {
        if (syscallLine.empty() || syscallLine.rfind ("running", 0) == 0)
            return false;

        const auto numbers = numbersOf (syscallLine);

        // The call's number, its six arguments, the stack pointer and the program counter.
        if (numbers.size() < 7)
            return false;

        const auto call = numbers[0];
        const auto argument = [&numbers] (int index)
        {
            return numbers[(size_t) index + 1];
        };

        switch (call)
        {
            case SYS_poll:
                // The timeout is a 32-bit int in a 64-bit register: -1 may show as 0xffffffff,
                // which is positive until it is narrowed.
                return (std::int32_t) argument (2) < 0;
            case SYS_ppoll:
                // ppoll and futex take a pointer to their timeout, so here null, not a negative
                // number, means no deadline.
                return argument (2) == 0;
            case SYS_epoll_wait:
                return (std::int32_t) argument (3) < 0;
            case SYS_futex:
                return isFutexWait (argument (1)) && argument (3) == 0;
            default:
                return false;
        }
    }

    std::vector<ThreadSleep> threadsOf (pid_t process)
    {
        std::vector<ThreadSleep> threads;
        std::error_code error;
        const auto tasks = std::filesystem::path ("/proc") / std::to_string (process) / "task";

        // With the error code passed in, a process that cannot be opened gives an empty range
        // instead of an exception.
        for (const auto& task : std::filesystem::directory_iterator (tasks, error))
        {
            ThreadSleep thread;
            thread.name = firstLineOf (task.path() / "comm");
            // A thread that ends before its files are read leaves empty strings, and an empty
            // syscall line counts as not waiting.
            thread.syscall = firstLineOf (task.path() / "syscall");
            thread.waitsWithoutDeadline = isWaitWithoutDeadline (thread.syscall);
            threads.push_back (thread);
        }

        return threads;
    }

    std::optional<ThreadSleep> juceTimerThreadOf (pid_t process)
    {
        for (const auto& thread : threadsOf (process))
        {
            const auto& name = thread.name;

            // The kernel keeps 15 characters, so "JUCE v8.0.4: Timer" arrives as "JUCE v8.0.4:
            // Ti"; hence the search for ": Ti".
            if (name == "JUCE Timer" || (name.rfind ("JUCE v", 0) == 0 && name.find (": Ti") != std::string::npos))
                return thread;
        }

        return std::nullopt;
    }

    bool sleepsUntilAnEventComes (pid_t process)
    {
        const auto threads = threadsOf (process);

        // Without this check the loop below would find no thread awake in a process that cannot be
        // read, and report it asleep.
        if (threads.empty())
            return false;

        for (const auto& thread : threads)
            if (! thread.waitsWithoutDeadline)
                return false;

        return true;
    }

    std::string describeThreads (pid_t process)
    {
        std::string text;

        for (const auto& thread : threadsOf (process))
            text += thread.name + ": " + thread.syscall + (thread.waitsWithoutDeadline ? " (no deadline)\n" : "\n");

        return text;
    }
} // namespace testsupport
