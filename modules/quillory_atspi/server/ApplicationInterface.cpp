// org.a11y.atspi.Application: the toolkit, and the id the registry gives the application.

#include "Interfaces.h"
#include "Replies.h"

#include "../environment/ProcessEnvironment.h"

namespace quillory::atspi
{
    namespace
    {
        // One getter serves all four properties of applicationTable and tells them apart by name.
        // The type it appends has to match the signature the table declares: a string for the
        // first three, a 32-bit integer for Id.
        int getProperty (sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error*)
        {
            const std::string name (property);

            if (name == "ToolkitName")
                return sd_bus_message_append (reply, "s", "JUCE");

            if (name == "Version")
                return sd_bus_message_append (reply, "s", JUCE_STRINGIFY (JUCE_MAJOR_VERSION) "." JUCE_STRINGIFY (JUCE_MINOR_VERSION) "." JUCE_STRINGIFY (JUCE_BUILDNUMBER));

            if (name == "AtspiVersion")
                return sd_bus_message_append (reply, "s", "2.1");

            // Reached for Id, the one property left; another property registered with this getter
            // needs its own branch above, or it would be answered with the id.
            return sd_bus_message_append (reply, "i", static_cast<ServedApplication*> (userdata)->applicationId);
        }

        // Writes the client's value straight into the field that getProperty reads back. sd-bus
        // adds a property's table offset to the user data, so the offset must stay 0 for this cast
        // to hold.
        int setId (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error*)
        {
            return sd_bus_message_read (value, "i", &static_cast<ServedApplication*> (userdata)->applicationId);
        }

        int getLocale (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // Reading a "u" stores exactly 32 bits through the pointer, so the variable has to be
            // of that width.
            std::uint32_t lctype = 0;

            if (const auto r = sd_bus_message_read (call, "u", &lctype); r < 0)
                return r;

            // The temporary string lives until the end of the full expression, so its characters
            // are still there while reply runs.
            return reply (call, "s", localeFromEnvironment (lctype).c_str());
        }

        int getApplicationBusAddress (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // There is no bus of the application's own.
            return reply (call, "s", "");
        }
    } // namespace

    const sd_bus_vtable applicationTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("ToolkitName", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("Version", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("AtspiVersion", "s", getProperty, 0, 0),
        SD_BUS_WRITABLE_PROPERTY ("Id", "i", getProperty, setId, 0, 0),
        SD_BUS_METHOD ("GetLocale", "u", "s", callOnObject<getLocale>, 0),
        SD_BUS_METHOD ("GetApplicationBusAddress", "", "s", callOnObject<getApplicationBusAddress>, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
