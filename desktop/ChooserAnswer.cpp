#include "FolderChooser.h"

#if JUCE_LINUX || JUCE_BSD
    #include <algorithm>
    #include <cctype>

namespace
{
    bool startsWith (const std::string& text, const std::string& start)
    {
        return text.compare (0, start.size(), start) == 0;
    }

    bool endsWith (const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
    }

    /** The message of a line in GLib's log format: "(zenity:1234): Gtk-WARNING **:
        12:00:00.000: text", "Gtk-Message: 12:00:00.000: text" and the like; nothing for any
        other line. Read as bytes: a program's error output need not be UTF-8.
    */
    std::optional<std::string> glibLogMessage (std::string line)
    {
        if (startsWith (line, "** "))
            line.erase (0, 3);

        if (const auto prefixEnd = line.find ("): "); startsWith (line, "(") && prefixEnd != std::string::npos)
            line.erase (0, prefixEnd + 3);

        const auto levelEnd = line.find (": ");

        if (levelEnd == std::string::npos)
            return std::nullopt;

        const auto level = line.substr (0, levelEnd);
        const auto isLevel = [&level] (const char* ending)
        {
            return endsWith (level, ending);
        };

        if (! isLevel ("WARNING **") && ! isLevel ("CRITICAL **") && ! isLevel ("Message") && ! isLevel ("INFO") && ! isLevel ("DEBUG"))
            return std::nullopt;

        auto message = line.substr (levelEnd + 2);

        // GLib puts the time of day first: 12:00:00.000
        if (const auto timeEnd = message.find (": ");
            timeEnd != std::string::npos && timeEnd > 0 && message.find_first_not_of ("0123456789:.") >= timeEnd)
            message.erase (0, timeEnd + 2);

        return message;
    }

    /** Whether a line of a chooser's error output says that its toolkit could not start:
        GTK or Qt finding no display, or Qt finding no platform plugin it can load. Anything
        else a toolkit writes (warnings, KDE's log lines, file names) says nothing about the
        dialog, which showed and was answered.
    */
    bool saysTheToolkitCouldNotStart (const std::string& line)
    {
        if (const auto message = glibLogMessage (line))
            return startsWith (*message, "cannot open display");

        for (const auto* start : { "qt.qpa.xcb: could not connect to display",
                                   "qt.qpa.plugin: Could not load the Qt platform plugin",
                                   "This application failed to start because no Qt platform plugin could be initialized" })
            if (startsWith (line, start))
                return true;

        return false;
    }

    bool toolkitCouldNotStart (const std::string& errorOutput)
    {
        for (size_t start = 0; start < errorOutput.size();)
        {
            const auto end = std::min (errorOutput.find ('\n', start), errorOutput.size());

            if (saysTheToolkitCouldNotStart (errorOutput.substr (start, end - start)))
                return true;

            start = end + 1;
        }

        return false;
    }

    bool isUtf8LocaleName (std::string name)
    {
        for (auto& c : name)
            c = (char) std::tolower ((unsigned char) c);

        return name.find ("utf-8") != std::string::npos || name.find ("utf8") != std::string::npos;
    }

    bool isSet (const char* value) { return value != nullptr && *value != 0; }
} // namespace

std::optional<FolderChoice> readChooserAnswer (int exitStatus, std::string output, const std::string& errorOutput)
{
    using Problem = FolderChoice::Problem;

    if (exitStatus == 1)
        return toolkitCouldNotStart (errorOutput) ? std::nullopt : std::optional<FolderChoice> (FolderChoice::cancelled());

    if (exitStatus != 0)
        return std::nullopt;

    if (! output.empty() && output.back() == '\n')
        output.pop_back();

    if (output.empty())
        return FolderChoice::unusable (Problem::emptyPath, output);

    if (output.find ('\0') != std::string::npos)
        return FolderChoice::unusable (Problem::nulByte, output);

    if (output == "(null)")
        return FolderChoice::unusable (Problem::noPathGiven, output);

    if (output.front() != '/')
        return FolderChoice::unusable (Problem::notAbsolute, output);

    return FolderChoice::chosen (std::move (output));
}

ChooserLocale chooserLocaleFor (const char* lcAll, const char* lcCtype, const char* lang)
{
    // The first of these that is set decides the character set, as in setlocale.
    const auto* effective = isSet (lcAll) ? lcAll : isSet (lcCtype) ? lcCtype
                                                                    : lang;

    if (isSet (effective) && isUtf8LocaleName (effective))
        return {};

    return { { "LC_CTYPE=C.UTF-8" }, { "LC_ALL" } };
}
#endif
