// Which of AT-SPI's interfaces, by their D-Bus names, an object offers.

#include "DbusNames.h"

#include "../model/Mapping.h"

#include <utility>

namespace quillory::atspi
{
    std::vector<const char*> interfaceNames (int interfaces, bool isApplication)
    {
        std::vector<const char*> names { dbusName::accessible };

        if (isApplication)
            names.push_back (dbusName::application);

        const std::pair<Interface, const char*> optional[] = {
            { actionInterface, dbusName::action },
            { componentInterface, dbusName::component },
            { textInterface, dbusName::text },
            { valueInterface, dbusName::value },
        };

        for (const auto& [flag, name] : optional)
            if ((interfaces & flag) != 0)
                names.push_back (name);

        return names;
    }
} // namespace quillory::atspi
