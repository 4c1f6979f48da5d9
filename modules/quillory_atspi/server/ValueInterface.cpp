// org.a11y.atspi.Value: a control's number in its range, which a client may set.

#include "Interfaces.h"
#include "Replies.h"

#include <cmath>

namespace quillory::atspi
{
    namespace
    {
        // Null covers both a path whose target has no handler and a control that offers no value
        // interface, so each caller needs one test and answers either case as an unknown object.
        juce::AccessibilityValueInterface* valueOf (const Target& target)
        {
            return target.handler != nullptr ? target.handler->getValueInterface() : nullptr;
        }

        // One getter answers all five properties and tells them apart by name, looking the control
        // up afresh at each read.
        int getProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error* error)
        {
            auto* value = valueOf (targetOf (userdata, path));

            if (value == nullptr)
                return replyUnknownObject (error);

            const auto range = value->getRange();
            const std::string name (property);

            // Text leaves early because it is a string: what is appended must have the type the
            // table declares for the property, "s" here and "d" below.
            if (name == "Text")
                return sd_bus_message_append (reply, "s", value->getCurrentValueAsString().toRawUTF8());

            // CurrentValue has no test of its own and is what remains. A numeric property added to
            // the table without a branch here would answer with the current value.
            const auto number = name == "MinimumValue"       ? range.getMinimumValue()
                                : name == "MaximumValue"     ? range.getMaximumValue()
                                : name == "MinimumIncrement" ? range.getInterval()
                                                             : value->getCurrentValue();

            return sd_bus_message_append (reply, "d", number);
        }

        int setCurrentValue (sd_bus*, const char* path, const char*, const char*, sd_bus_message* message, void* userdata, sd_bus_error* error)
        {
            auto* value = valueOf (targetOf (userdata, path));

            if (value == nullptr)
                return replyUnknownObject (error);

            double newValue = 0.0;

            // A negative result goes back to sd-bus, which answers the client with an error; the
            // control is not touched.
            if (const auto r = sd_bus_message_read (message, "d", &newValue); r < 0)
                return r;

            // Tested before the number itself, so a read-only control given NaN answers that it is
            // read-only.
            if (value->isReadOnly())
                return sd_bus_error_set (error, SD_BUS_ERROR_PROPERTY_READ_ONLY, "The value cannot be changed.");

            // NaN would never settle in a control that compares its new value with its last.
            if (! std::isfinite (newValue))
                return replyInvalidArguments (error, "The value is not a finite number.");

            // The control clamps and snaps it, as it does a typed value.
            value->setValue (newValue);
            return 1;
        }
    } // namespace

    // Only CurrentValue has a setter; sd-bus itself refuses a Set on the other four, so
    // setCurrentValue needs no check of the property's name.
    const sd_bus_vtable valueTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("MinimumValue", "d", getProperty, 0, 0),
        SD_BUS_PROPERTY ("MaximumValue", "d", getProperty, 0, 0),
        SD_BUS_PROPERTY ("MinimumIncrement", "d", getProperty, 0, 0),
        SD_BUS_WRITABLE_PROPERTY ("CurrentValue", "d", getProperty, setCurrentValue, 0, 0),
        SD_BUS_PROPERTY ("Text", "s", getProperty, 0, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
