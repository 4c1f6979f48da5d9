#pragma once

#include "../model/ObjectTree.h"

#include <string>

namespace quillory::atspi
{
    /** What the interfaces' handlers serve, handed to them by sd-bus as their user data: the
        objects as clients know them, and the names by which clients reach them.
    */
    struct ServedApplication
    {
        ObjectTree tree;
        std::string uniqueName; // the connection's own name on the bus
        std::string registryName, registryPath; // the application's parent, once embedded
        int applicationId = 0; // what the registry numbers the application with
    };
} // namespace quillory::atspi
