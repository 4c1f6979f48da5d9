// org.a11y.atspi.Component: where an object is on the screen, and what lies at a point.

#include "Interfaces.h"
#include "Replies.h"

#include "../model/Geometry.h"

namespace quillory::atspi
{
    namespace
    {
        // AT-SPI's component layers
        constexpr std::uint32_t widgetLayer = 3;
        constexpr std::uint32_t windowLayer = 7;

        int getExtents (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "u", &type); r < 0)
                return r;

            // The same rectangle serves GetExtents, GetPosition and GetSize; only here does it go
            // out whole, as one struct "(iiii)" rather than as separate integers.
            const auto e = extentsOf (*target.handler, coordinateTypeOf (type));
            return reply (call, "(iiii)", e.getX(), e.getY(), e.getWidth(), e.getHeight());
        }

        int getPosition (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "u", &type); r < 0)
                return r;

            // The client's coordinate type decides what x and y are measured from, so it has to be
            // read before the extents are taken.
            const auto e = extentsOf (*target.handler, coordinateTypeOf (type));
            return reply (call, "ii", e.getX(), e.getY());
        }

        int getSize (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // GetSize carries no coordinate type, so a fixed one is passed; the x and y that
            // depend on it are dropped.
            const auto e = extentsOf (*target.handler, CoordinateType::screen);
            return reply (call, "ii", e.getWidth(), e.getHeight());
        }

        int contains (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int x = 0, y = 0;
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "iiu", &x, &y, &type); r < 0)
                return r;

            // sd-bus takes a "b" as an int in its variable arguments, hence the explicit 1 or 0.
            return reply (call, "b", containsPoint (*target.handler, x, y, coordinateTypeOf (type)) ? 1 : 0);
        }

        int getAccessibleAtPoint (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            int x = 0, y = 0;
            std::uint32_t type = 0;

            if (const auto r = sd_bus_message_read (call, "iiu", &x, &y, &type); r < 0)
                return r;

            auto* found = accessibleAtPoint (*target.handler, x, y, coordinateTypeOf (type));
            // A point with nothing under it is not an error: the id becomes noObject, and the
            // client still gets a reference in the declared "(so)" form.
            const auto id = found != nullptr ? target.application.tree.idOf (*found) : noObject;

            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  return appendReference (answer, target.application, id);
                              });
        }

        int getLayer (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // A window's handler answers 7 and any other answers 3.
            return reply (call, "u", isWindow (*target.handler) ? windowLayer : widgetLayer);
        }

        int getMdiZOrder (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // Every object gives the same answer. The type "n" is a signed 16-bit integer on the
            // bus.
            return reply (call, "n", (std::int16_t) -1);
        }

        int grabFocus (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            target.handler->grabFocus();
            // The answer comes from looking at the focus after asking for it, not from the request
            // itself. Passing false leaves out focused children, so a parent whose child took the
            // focus answers 0.
            return reply (call, "b", target.handler->hasFocus (false) ? 1 : 0);
        }

        int getAlpha (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            // This is the component's own alpha, from 0 to 1, not multiplied by that of its
            // parents. JUCE keeps it as a float, and "d" takes a double.
            return reply (call, "d", (double) target.handler->getComponent().getAlpha());
        }

        // Five methods with different arguments share this handler, which works because it never
        // reads them. They get a normal reply of false rather than a D-Bus error.
        int refuseChange (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            // The layout is the application's: nothing is moved, resized or scrolled for a client.
            return reply (call, "b", 0);
        }
    } // namespace

    // The handlers above use target.handler without checking it for null, so they are registered
    // through callOnHandler, not the callOnObject that serves methods needing no handler. The
    // signatures must agree with what each handler reads and replies, as sd-bus checks a call's
    // arguments against them before the handler runs.
    const sd_bus_vtable componentTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD ("Contains", "iiu", "b", callOnHandler<contains>, 0),
        SD_BUS_METHOD ("GetAccessibleAtPoint", "iiu", "(so)", callOnHandler<getAccessibleAtPoint>, 0),
        SD_BUS_METHOD ("GetExtents", "u", "(iiii)", callOnHandler<getExtents>, 0),
        SD_BUS_METHOD ("GetPosition", "u", "ii", callOnHandler<getPosition>, 0),
        SD_BUS_METHOD ("GetSize", "", "ii", callOnHandler<getSize>, 0),
        SD_BUS_METHOD ("GetLayer", "", "u", callOnHandler<getLayer>, 0),
        SD_BUS_METHOD ("GetMDIZOrder", "", "n", callOnHandler<getMdiZOrder>, 0),
        SD_BUS_METHOD ("GrabFocus", "", "b", callOnHandler<grabFocus>, 0),
        SD_BUS_METHOD ("GetAlpha", "", "d", callOnHandler<getAlpha>, 0),
        SD_BUS_METHOD ("SetExtents", "iiiiu", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("SetPosition", "iiu", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("SetSize", "ii", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("ScrollTo", "u", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_METHOD ("ScrollToPoint", "uii", "b", callOnHandler<refuseChange>, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
