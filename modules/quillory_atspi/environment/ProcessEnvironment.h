#pragma once

#include <string>

/** What the process's environment tells an accessibility bridge, read as GTK and Qt read it. */
namespace quillory::atspi
{
    /** The accessibility bus named by AT_SPI_BUS_ADDRESS, or empty where it names none. */
    std::string accessibilityBusAddressFromEnvironment();

    /** AT-SPI's locale types (the lctype of Application.GetLocale), in its order. */
    enum class LocaleType
    {
        messages,
        collate,
        ctype,
        monetary,
        numeric,
        time
    };

    /** The POSIX locale the environment gives that category, as setlocale (category, "") finds
        it: LC_ALL, then the category's own variable, then LANG; "C" where none is set or the
        name set is not a locale's name. An unknown type is taken as LC_MESSAGES.
    */
    std::string localeFromEnvironment (LocaleType type);

    /** The locale of an lctype as a client sends it. */
    std::string localeFromEnvironment (unsigned int lctype);
} // namespace quillory::atspi
