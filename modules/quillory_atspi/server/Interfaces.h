#pragma once

#include <systemd/sd-bus.h>

/** The AT-SPI interfaces the server offers, as sd-bus tables whose handlers take the
    ServedApplication as their user data. Each is defined beside its handlers.
*/
namespace quillory::atspi
{
    extern const sd_bus_vtable accessibleTable[];
    extern const sd_bus_vtable applicationTable[];
    extern const sd_bus_vtable componentTable[];
    extern const sd_bus_vtable actionTable[];
    extern const sd_bus_vtable valueTable[];
    extern const sd_bus_vtable textTable[];
    extern const sd_bus_vtable cacheTable[];
} // namespace quillory::atspi
