#pragma once

#include "ServedApplication.h"

#include "../bus/BusConnection.h"

#include <string>

#include <systemd/sd-bus.h>

namespace quillory::atspi
{
    /** Each AT-SPI interface the accessible objects may offer, in the order the server
        registers them with sd-bus.
    */
    struct ServedInterface
    {
        const char* name;
        const sd_bus_vtable* table;
    };

    extern const ServedInterface servedInterfaces[6];

    /** The objects' Introspect, answered as sd-bus answers it on a trusted connection, from
        XML written once for each set of interfaces rather than anew for every call. Calls it
        does not answer (other paths, other methods, arguments where none belong) go on to
        sd-bus.
    */
    BusSlot answerIntrospectFromCache (sd_bus* bus, ServedApplication& application);

    /** The XML sd-bus gives for an object that offers the interfaces whose bits are set
        (bit i for servedInterfaces[i]).
    */
    std::string introspectionOf (int servedInterfaceBits);
} // namespace quillory::atspi
