// org.a11y.atspi.Action: what a client can do with an object ("click" for a press).

#include "Interfaces.h"
#include "Replies.h"

#include <optional>

namespace quillory::atspi
{
    namespace
    {
        /** The keys press the control: they are the click's, and no other action has any. */
        juce::String keyBindingOfAction (const juce::AccessibilityHandler& handler, const Action& action)
        {
            return action.type == juce::AccessibilityActionType::press ? keyBindingOf (handler) : juce::String();
        }

        // A property getter, so it is not wrapped in callOnHandler as the methods are and must
        // look up its target and test the handler itself. An object without one gets an error
        // rather than a count of 0.
        int getNActions (sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error* error)
        {
            const auto target = targetOf (userdata, path);

            if (target.handler == nullptr)
                return replyUnknownObject (error);

            return sd_bus_message_append (reply, "i", (int) actionsOf (*target.handler).size());
        }

        // Uses the handler without testing it, as do the other methods below, so they may only be
        // reached with a target that has one.
        int getActions (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            const auto actions = actionsOf (*target.handler);

            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  int r = sd_bus_message_open_container (answer, 'a', "(sss)");

                                  // Each entry is a name, a description and a key binding. The
                                  // description is empty here as it is in getDescription, and the
                                  // order matches the indices the other methods take.
                                  for (const auto& action : actions)
                                      if (r >= 0)
                                          r = sd_bus_message_append (answer, "(sss)", action.name, "", keyBindingOfAction (*target.handler, action).toRawUTF8());

                                  return r < 0 ? r : sd_bus_message_close_container (answer);
                              });
        }

        /** The action a call's index names, or nothing (with the error set) for none. */
        std::optional<Action> actionOfCall (sd_bus_message* call, const Target& target, sd_bus_error* error, int& result)
        {
            int index = 0;
            result = sd_bus_message_read (call, "i", &index);

            if (result < 0)
                return std::nullopt;

            // The list is built anew for each call, so an index refers to the actions the object
            // has now, not to those an earlier GetActions listed. With two actions, 0 and 1 are
            // accepted and 2 is refused.
            const auto actions = actionsOf (*target.handler);

            if (index < 0 || index >= (int) actions.size())
            {
                result = replyInvalidArguments (error, "No action has that index.");
                return std::nullopt;
            }

            // Returned by value, as the list ends with this function.
            return actions[(size_t) index];
        }

        int getName (sd_bus_message* call, const Target& target, sd_bus_error* error)
        {
            int result = 0;
            const auto action = actionOfCall (call, target, error, result);
            return action.has_value() ? reply (call, "s", action->name) : result;
        }

        int getDescription (sd_bus_message* call, const Target& target, sd_bus_error* error)
        {
            // None is given: the object's own description says what it does.
            int result = 0;
            // The index is still checked, so a bad one gets the same error as in getName instead
            // of an empty description.
            return actionOfCall (call, target, error, result).has_value() ? reply (call, "s", "") : result;
        }

        int getKeyBinding (sd_bus_message* call, const Target& target, sd_bus_error* error)
        {
            int result = 0;
            const auto action = actionOfCall (call, target, error, result);
            // An action without keys gives an empty string, not an error.
            return action.has_value() ? reply (call, "s", keyBindingOfAction (*target.handler, *action).toRawUTF8()) : result;
        }

        // Two outcomes are kept apart: a bad index is a D-Bus error, whereas an action that could
        // not be invoked is a normal reply of false.
        int doAction (sd_bus_message* call, const Target& target, sd_bus_error* error)
        {
            int result = 0;
            const auto action = actionOfCall (call, target, error, result);

            if (! action.has_value())
                return result;

            // The result is spelled out as 1 or 0 because sd-bus reads a "b" argument as an int.
            return reply (call, "b", invokeForClient (*target.handler, action->type) ? 1 : 0);
        }
    } // namespace

    // GetLocalizedName shares getName, so names are given untranslated. The six methods go through
    // callOnHandler, while the NActions getter is listed bare.
    const sd_bus_vtable actionTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("NActions", "i", getNActions, 0, 0),
        SD_BUS_METHOD ("GetDescription", "i", "s", callOnHandler<getDescription>, 0),
        SD_BUS_METHOD ("GetName", "i", "s", callOnHandler<getName>, 0),
        SD_BUS_METHOD ("GetLocalizedName", "i", "s", callOnHandler<getName>, 0),
        SD_BUS_METHOD ("GetKeyBinding", "i", "s", callOnHandler<getKeyBinding>, 0),
        SD_BUS_METHOD ("GetActions", "", "a(sss)", callOnHandler<getActions>, 0),
        SD_BUS_METHOD ("DoAction", "i", "b", callOnHandler<doAction>, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
