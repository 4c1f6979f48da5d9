/*
 * Starts a separate D-Bus daemon through the shell, reads its address and process id from its
 * output, and ends it with the object. If it cannot be started, address stays empty and pid 0.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace atspitest
{
    /** A D-Bus daemon of the test's own, with a session bus configuration. */
    class PrivateBus
    {
    public:
        PrivateBus()
        {
            if (auto* out = popen ("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r"))
            {
                char line[512] = {};

                if (std::fgets (line, sizeof (line), out) != nullptr)
                    address = juce::String (line).trim().toStdString();

                // The daemon prints its address first, then its process id, so the reads must keep
                // this order.
                if (std::fgets (line, sizeof (line), out) != nullptr)
                    pid = juce::String (line).trim().getIntValue();

                pclose (out);
            }
        }

        ~PrivateBus()
        {
            // A pid of 0 would signal the test's own process group.
            if (pid > 0)
                kill (pid, SIGTERM);
        }

        // A copy would end the daemon while the other object still uses it.
        PrivateBus (const PrivateBus&) = delete;
        PrivateBus& operator= (const PrivateBus&) = delete;

        std::string address;
        int pid = 0;
    };
} // namespace atspitest
