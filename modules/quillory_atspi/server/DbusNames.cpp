// Which of AT-SPI's interfaces, by their D-Bus names, an object offers.

#include "DbusNames.h"

#include "../model/Mapping.h"

#include <cstring>
#include <utility>

namespace quillory::atspi
{
    namespace
    {
        // Both functions below walk this table, so a new optional interface needs only a row here.
        // The order of the rows is the order of the names that interfaceNames returns.
        constexpr std::pair<Interface, const char*> optionalInterfaces[] = {
            { actionInterface, dbusName::action },
            { componentInterface, dbusName::component },
            { textInterface, dbusName::text },
            { valueInterface, dbusName::value },
        };
    } // namespace

    std::vector<const char*> interfaceNames (int interfaces, bool isApplication)
    {
        std::vector<const char*> names { dbusName::accessible };

        if (isApplication)
            names.push_back (dbusName::application);

        // For an ordinary object with the action and value flags, the result is Accessible,
        // Action, Value.
        for (const auto& [flag, name] : optionalInterfaces)
            if ((interfaces & flag) != 0)
                names.push_back (name);

        return names;
    }

    int interfaceFlagNamed (const char* name)
    {
        for (const auto& [flag, optionalName] : optionalInterfaces)
            if (std::strcmp (name, optionalName) == 0)
                return flag;

        // Accessible and Application end here too, since they have no row; servedInterfaceBitsOf
        // sets their bits itself.
        return 0;
    }
} // namespace quillory::atspi
