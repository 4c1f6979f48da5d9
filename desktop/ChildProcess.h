#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
    #include <string>
    #include <sys/types.h>
    #include <vector>

/** Where a program lies on PATH, as execvp would find it, or an empty string. */
std::string findProgramOnPath (const std::string& program);

/** The environment of this process with the given "NAME=value" entries put in, each in
    place of any entry of the same name, and the named variables taken out. What the portable
    download's launcher set for this program alone is as it was before the launcher ran.
*/
std::vector<std::string> environmentWith (const std::vector<std::string>& extra, const std::vector<std::string>& removed = {});

/** What a child is started with. Everything is made before the fork, because between fork
    and exec only async-signal-safe calls are allowed.
*/
struct ChildCommand
{
    std::string executable;
    std::vector<std::string> arguments; // arguments[0] is the program's own name
    std::vector<std::string> environment; // the whole environment, "NAME=value"
    std::string workingDirectory; // empty: this process's own
};

/** Descriptors that become the child's standard input, output and error; -1 is /dev/null. */
struct ChildStreams
{
    int input = -1;
    int output = -1;
    int error = -1;
};

/** Starts a child, which keeps no descriptor of this process's but its three standard ones.

    With inOwnSession, the child is started through a short-lived intermediate child that
    is waited for here, so the program belongs to init, which reaps it whenever it ends;
    the result is then 0 on success. Otherwise the child's pid is returned for the caller to
    wait for. -1 when it could not be started.
*/
pid_t startChildProcess (const ChildCommand& command, ChildStreams streams, bool inOwnSession);
#endif
