/*
 * Turns object ids into D-Bus paths and reads ids back out of the paths clients send. idOfPath
 * tries the root first, then the prefix, then the number, and gives noObject at the first check
 * that fails.
 */
#include "ObjectPaths.h"

#include <cstring>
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
        // Read on every call a client makes, so nothing is allocated here.
        if (path == nullptr)
            return noObject;

        if (std::strcmp (path, rootPath) == 0)
            return applicationId;

        const auto prefixLength = std::strlen (accessiblePrefix);

        if (std::strncmp (path, accessiblePrefix, prefixLength) != 0 || path[prefixLength] != '/')
            return noObject;

        const auto* number = path + prefixLength + 1;
        const auto length = std::strlen (number);

        // "0" and "007" both end here. Ten digits at most keep the sum below within a long long
        // (9999999999 fits), so the range check after the loop sees the true value.
        if (length == 0 || length > 10 || number[0] == '0')
            return noObject;

        long long value = 0;

        for (const auto* digit = number; *digit != 0; ++digit)
        {
            if (*digit < '0' || *digit > '9')
                return noObject;

            value = value * 10 + (*digit - '0');
        }

        if (value > std::numeric_limits<ObjectId>::max())
            return noObject;

        return (ObjectId) value;
    }
} // namespace quillory::atspi
