#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace testsupport
{
    /** A D-Bus daemon of the test's own, with the session bus's configuration and the given
        <limit> elements, if any; address is empty when it could not be started.
    */
    class PrivateBus
    {
    public:
        explicit PrivateBus (const std::string& limits = {})
        {
            const auto session = juce::File ("/usr/share/dbus-1/session.conf").loadFileAsString();
            config.getFile().replaceWithText (session.replace ("</busconfig>", limits + "</busconfig>"));

            const auto command = "dbus-daemon --config-file=" + config.getFile().getFullPathName().quoted() + " --fork --print-address=1 --print-pid=1 2>/dev/null";

            if (auto* out = popen (command.toRawUTF8(), "r"))
            {
                char line[512] = {};

                if (std::fgets (line, sizeof (line), out) != nullptr)
                    address = juce::String (line).trim().toStdString();

                if (std::fgets (line, sizeof (line), out) != nullptr)
                    pid = juce::String (line).trim().getIntValue();

                pclose (out);
            }
        }

        ~PrivateBus()
        {
            if (pid > 0)
                kill (pid, SIGTERM);
        }

        PrivateBus (const PrivateBus&) = delete;
        PrivateBus& operator= (const PrivateBus&) = delete;

        std::string address;
        int pid = 0;

    private:
        juce::TemporaryFile config { ".conf" };
    };
} // namespace testsupport
