#pragma once

#include "../model/ObjectTree.h"

#include <string>

/** Where the objects live on the bus. */
namespace quillory::atspi
{
    constexpr const char* accessiblePrefix = "/org/a11y/atspi/accessible";
    constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
    constexpr const char* nullPath = "/org/a11y/atspi/null";
    constexpr const char* cachePath = "/org/a11y/atspi/cache";

    /** The D-Bus object path of an object: the root for the application, else its number. */
    std::string pathOf (ObjectId id);

    /** The object a path names, or noObject for a path that names none: only the root, or
        the prefix and a number in canonical form (no sign, no leading zero) that fits an id.
    */
    ObjectId idOfPath (const char* path);
} // namespace quillory::atspi
