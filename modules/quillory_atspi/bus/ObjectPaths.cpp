#include "ObjectPaths.h"

#include <limits>

namespace quillory::atspi
{
    std::string pathOf (ObjectId id)
    {
        if (id == applicationId)
            return rootPath;

        return std::string (accessiblePrefix) + "/" + std::to_string (id);
    }

    ObjectId idOfPath (const char* path)
    {
        const std::string whole (path != nullptr ? path : "");
        const std::string prefix = std::string (accessiblePrefix) + "/";

        if (whole == rootPath)
            return applicationId;

        if (whole.compare (0, prefix.size(), prefix) != 0)
            return noObject;

        const auto number = whole.substr (prefix.size());

        if (number.empty() || number.size() > 10 || number[0] == '0'
            || number.find_first_not_of ("0123456789") != std::string::npos)
            return noObject;

        const auto value = std::stoll (number);

        if (value > std::numeric_limits<ObjectId>::max())
            return noObject;

        return (ObjectId) value;
    }
} // namespace quillory::atspi
