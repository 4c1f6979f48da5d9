/*
 * Reads the accessibility bus address and the locale from environment variables, afresh on each
 * call. An unset variable and an empty one look the same to the callers here. A client's locale
 * number is first turned into a LocaleType, then the variables are asked in order of precedence.
 */
#include "ProcessEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillory::atspi
{
    namespace
    {
        std::string variable (const char* name)
        {
            const auto* value = std::getenv (name);
            return value != nullptr ? std::string (value) : std::string();
        }

        const char* categoryVariable (LocaleType type)
        {
            switch (type)
            {
                case LocaleType::collate:
                    return "LC_COLLATE";
                case LocaleType::ctype:
                    return "LC_CTYPE";
                case LocaleType::monetary:
                    return "LC_MONETARY";
                case LocaleType::numeric:
                    return "LC_NUMERIC";
                case LocaleType::time:
                    return "LC_TIME";
                case LocaleType::messages:
                    // Leaves the switch for the return below, which also serves a value outside
                    // the enum.
                    break;
            }

            return "LC_MESSAGES";
        }

        /** A locale's name (language_TERRITORY.codeset@modifier, C, POSIX): ASCII letters, digits
            and a few marks. Anything else (a path, bytes that are not ASCII) names no locale, and
            is never passed on to a client, which expects UTF-8.
        */
        bool isLocaleName (const std::string& name)
        {
            const auto isAllowed = [] (char c)
            {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr ("_.@-+=,", c) != nullptr;
            };

            return ! name.empty() && name.size() <= 128 && std::all_of (name.begin(), name.end(), isAllowed);
        }
    } // namespace

    std::string accessibilityBusAddressFromEnvironment()
    {
        return variable ("AT_SPI_BUS_ADDRESS");
    }

    std::string localeFromEnvironment (LocaleType type)
    {
        for (const auto* name : { "LC_ALL", categoryVariable (type), "LANG" })
        {
            // The first variable that is not empty decides, even if its value is no locale name:
            // with LC_ALL=/tmp/x and LANG=de_DE.UTF-8 the answer is "C", not LANG's.
            const auto value = variable (name);

            if (! value.empty())
                return isLocaleName (value) ? value : "C";
        }

        return "C";
    }

    std::string localeFromEnvironment (unsigned int lctype)
    {
        // The enum counts from 0 to 5 (time), so 5 is cast as it is and 6 becomes messages.
        // Reordering the enum would change what clients get.
        const auto known = lctype <= (unsigned int) LocaleType::time;
        return localeFromEnvironment (known ? (LocaleType) lctype : LocaleType::messages);
    }
} // namespace quillory::atspi
