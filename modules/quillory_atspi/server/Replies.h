#pragma once

#include "ServedApplication.h"

#include <systemd/sd-bus.h>

#include <vector>

/** What every interface's handlers share: the object a call is for, and ways to answer it. */
namespace quillory::atspi
{
    struct Target
    {
        ServedApplication& application;
        ObjectId id;
        juce::AccessibilityHandler* handler; // nullptr for the application and for an object that is gone

        bool isApplication() const { return id == applicationId; }
        bool isGone() const { return ! isApplication() && handler == nullptr; }
    };

    Target targetOf (void* userdata, const char* path);
    Target targetOf (sd_bus_message* call, void* userdata);

    int replyUnknownObject (sd_bus_error* error);
    int replyInvalidArguments (sd_bus_error* error, const char* why);

    /** An object reference, (so): the bus name and the object's path (the null path for noObject). */
    int appendReference (sd_bus_message* message, const ServedApplication& application, ObjectId id);
    int appendReferences (sd_bus_message* message, const ServedApplication& application, const std::vector<ObjectId>& ids);

    /** A method's handler for one object, called only while that object is there. */
    using ObjectMethod = int (*) (sd_bus_message* call, const Target& target, sd_bus_error* error);

    /** sd-bus's handler for a method of the application's or a live handler's. */
    template <ObjectMethod method>
    int callOnObject (sd_bus_message* call, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (call, userdata);
        return target.isGone() ? replyUnknownObject (error) : method (call, target, error);
    }

    /** sd-bus's handler for a method only a live handler has (never the application). */
    template <ObjectMethod method>
    int callOnHandler (sd_bus_message* call, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (call, userdata);
        return target.handler == nullptr ? replyUnknownObject (error) : method (call, target, error);
    }

    /** Answers with values of the given D-Bus types. */
    template <typename... Values>
    int reply (sd_bus_message* call, const char* types, Values... values)
    {
        return sd_bus_reply_method_return (call, types, values...);
    }

    /** Answers with what append adds to the answer, for answers that are built in steps. */
    template <typename AppendFn>
    int replyWith (sd_bus_message* call, AppendFn append)
    {
        sd_bus_message* answer = nullptr;
        int r = sd_bus_message_new_method_return (call, &answer);

        if (r >= 0)
            r = append (answer);

        if (r >= 0)
            r = sd_bus_send (nullptr, answer, nullptr);

        sd_bus_message_unref (answer);
        return r;
    }
} // namespace quillory::atspi
