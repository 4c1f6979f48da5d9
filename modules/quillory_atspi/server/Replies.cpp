/*
 * Finds the object a call is for from its path, and writes the error replies and (so) references
 * that handlers answer with. Each lookup starts afresh from the path, and no Target is kept
 * between calls.
 */
#include "Replies.h"

#include "../bus/ObjectPaths.h"

namespace quillory::atspi
{
    Target targetOf (void* userdata, const char* path)
    {
        auto& application = *static_cast<ServedApplication*> (userdata);
        const auto id = idOfPath (path);
        // The tree is not asked about the application's own id, which has no handler.
        return { application, id, id == applicationId ? nullptr : application.tree.handlerOf (id) };
    }

    Target targetOf (sd_bus_message* call, void* userdata)
    {
        return targetOf (userdata, sd_bus_message_get_path (call));
    }

    int replyUnknownObject (sd_bus_error* error)
    {
        // sd_bus_error_set returns a negative errno; passed back by the handler, it makes sd-bus
        // send the error.
        return sd_bus_error_set (error, SD_BUS_ERROR_UNKNOWN_OBJECT, "The object is gone.");
    }

    int replyInvalidArguments (sd_bus_error* error, const char* why)
    {
        return sd_bus_error_set (error, SD_BUS_ERROR_INVALID_ARGS, why);
    }

    int appendReference (sd_bus_message* message, const ServedApplication& application, ObjectId id)
    {
        const auto path = id == noObject ? std::string (nullPath) : pathOf (id);
        return sd_bus_message_append (message, "(so)", application.uniqueName.c_str(), path.c_str());
    }

    int appendReferences (sd_bus_message* message, const ServedApplication& application, const std::vector<ObjectId>& ids)
    {
        // An empty list still gives a valid, empty array.
        int r = sd_bus_message_open_container (message, 'a', "(so)");

        for (auto id : ids)
            if (r >= 0)
                r = appendReference (message, application, id);

        return r < 0 ? r : sd_bus_message_close_container (message);
    }
} // namespace quillory::atspi
