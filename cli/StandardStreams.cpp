/*
 * Gives the program its arguments as bytes and its two output streams as channels, with one
 * implementation for Windows and one for POSIX systems. A channel captures the raw handle or
 * descriptor and writes to it directly, without the C runtime's buffers. Whether it is a terminal
 * is asked once, when the channel is made.
 */
#include "StandardStreams.h"

#include "FileNameCheck.h"
#include "StopSignals.h"

#if JUCE_WINDOWS
    #include <windows.h>

    #include <cstdio>
    #include <fcntl.h>
    #include <io.h>
    #include <shellapi.h> // after windows.h, which it needs
#else
    #include <cerrno>
    #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
    bool isConsole (HANDLE handle)
    {
        DWORD mode = 0;
        return GetConsoleMode (handle, &mode) != 0;
    }

    void writeAll (HANDLE handle, const std::string& bytes)
    {
        if (isConsole (handle))
        {
            // A console takes UTF-16 through WriteConsoleW, so the bytes are decoded first.
            const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
            DWORD written = 0;
            WriteConsoleW (handle, text.toWideCharPointer(), (DWORD) text.length(), &written, nullptr);
            return;
        }

        for (size_t done = 0; done < bytes.size();)
        {
            DWORD written = 0;

            // WriteFile may take only part of the bytes, so the loop goes on from done. A failure
            // ends the writing without a report.
            if (! WriteFile (handle, bytes.data() + done, (DWORD) (bytes.size() - done), &written, nullptr) || written == 0)
                return;

            done += written;
        }
    }

    OutputChannel channelFor (DWORD which)
    {
        const auto handle = GetStdHandle (which);
        return { [handle] (const std::string& bytes)
                 {
                     writeAll (handle, bytes);
                 },
                 isConsole (handle) };
    }

    std::string utf8Of (const wchar_t* argument)
    {
        // wchar_t has 16 bits on Windows, so the same units can be read as char16_t.
        const auto* units = reinterpret_cast<const char16_t*> (argument);
        const auto length = std::char_traits<char16_t>::length (units);
        const auto text = checkFileName (units, length) == FileNameProblem::invalidEncoding ? readableFileName (units, length)
                                                                                            : juce::String (argument);
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }
#else
    void writeAll (int fd, const std::string& bytes)
    {
        for (size_t done = 0; done < bytes.size();)
        {
            // A pipe or terminal may take fewer bytes than offered; the next round sends the rest.
            const auto written = write (fd, bytes.data() + done, bytes.size() - done);

            // Once told to stop, what nobody reads is given up.
            if (written < 0 && errno == EINTR && stopSignalStatus() == 0)
                continue;

            if (written <= 0)
                return;

            done += (size_t) written;
        }
    }

    OutputChannel channelFor (int fd)
    {
        return { [fd] (const std::string& bytes)
                 {
                     writeAll (fd, bytes);
                 },
                 isatty (fd) == 1 };
    }
#endif
} // namespace

#if JUCE_WINDOWS
void useLineFeedsAsTheyAre()
{
    // In text mode the runtime would write each "\n" as "\r\n".
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
}

// The parameters are ignored because the narrow argv is in the process's code page, which may not
// hold every file name; the UTF-16 command line does.
std::vector<CommandLineArgument> programArguments (int, char*[])
{
    std::vector<CommandLineArgument> arguments;
    int count = 0;

    if (auto** argv = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.push_back (argumentFromBytes (utf8Of (argv[i])));

        // The system returns the whole array as one block to be freed with LocalFree. The
        // arguments have been converted by then.
        LocalFree (argv);
    }

    return arguments;
}

OutputChannel standardOutput()
{
    return channelFor (STD_OUTPUT_HANDLE);
}

OutputChannel standardError()
{
    return channelFor (STD_ERROR_HANDLE);
}
#else
// POSIX streams have no text mode, so there is nothing to switch.
void useLineFeedsAsTheyAre()
{
}

std::vector<CommandLineArgument> programArguments (int argc, char* argv[])
{
    std::vector<CommandLineArgument> arguments;

    for (int i = 1; i < argc; ++i)
        arguments.push_back (argumentFromBytes (argv[i]));

    return arguments;
}

OutputChannel standardOutput()
{
    return channelFor (STDOUT_FILENO);
}

OutputChannel standardError()
{
    return channelFor (STDERR_FILENO);
}
#endif
