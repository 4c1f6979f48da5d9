#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace clitest
{
    struct CliResult
    {
        int exitStatus = -1; // the exit status, or -1 when it ended by a signal or did not end
        std::string out, err;
    };

    struct CliStart
    {
        std::string workingFolder;
        bool stdoutOnTerminal = false; // a pseudo-terminal, passing bytes unchanged
        bool asOtherUser = false; // as nobody, when the tests run as root
    };

    /** quillory-cli started with the given arguments (bytes), its output read as it comes. */
    class CliProcess
    {
    public:
        CliProcess (const std::vector<std::string>& arguments, const CliStart& start);
        ~CliProcess();

        CliProcess (const CliProcess&) = delete;
        CliProcess& operator= (const CliProcess&) = delete;

        /** Reads until standard output holds `text` or the deadline passes; true when it does. */
        bool waitForOutput (const std::string& text, std::chrono::seconds deadline);

        /** Reads until the program has ended and closed its output, then reaps it. */
        CliResult finish (std::chrono::seconds deadline);

        pid_t processId() const { return pid; }

    private:
        bool readSome (std::chrono::milliseconds timeout);

        pid_t pid = -1;
        int outFd = -1, errFd = -1;
        CliResult result;
    };

    /** Runs it to its end, with a generous deadline. */
    CliResult runCli (const std::vector<std::string>& arguments, const CliStart& start);

    /** The user a program started asOtherUser runs as. */
    inline constexpr uid_t nobody = 65534;

    /** True when the tests run as root, who reads every folder whatever its mode. */
    bool runningAsRoot();
} // namespace clitest
