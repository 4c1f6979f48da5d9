// The D-Bus names of AT-SPI's interfaces and of its registry, each spelled here and nowhere else.
#pragma once

#include <vector>

namespace quillory::atspi::dbusName
{
    constexpr const char* accessible = "org.a11y.atspi.Accessible";
    constexpr const char* application = "org.a11y.atspi.Application";
    constexpr const char* action = "org.a11y.atspi.Action";
    constexpr const char* component = "org.a11y.atspi.Component";
    constexpr const char* text = "org.a11y.atspi.Text";
    constexpr const char* value = "org.a11y.atspi.Value";
    constexpr const char* cache = "org.a11y.atspi.Cache";

    constexpr const char* objectEvents = "org.a11y.atspi.Event.Object";
    constexpr const char* windowEvents = "org.a11y.atspi.Event.Window";
    constexpr const char* focusEvents = "org.a11y.atspi.Event.Focus";

    constexpr const char* registry = "org.a11y.atspi.Registry"; // the registry's name on the bus
    constexpr const char* socket = "org.a11y.atspi.Socket";
    constexpr const char* deviceEventController = "org.a11y.atspi.DeviceEventController";
    constexpr const char* peer = "org.freedesktop.DBus.Peer"; // answered by every D-Bus connection
} // namespace quillory::atspi::dbusName

namespace quillory::atspi
{
    /** The names of the interfaces an object offers (a combination of Interface flags),
        Accessible first.
    */
    std::vector<const char*> interfaceNames (int interfaces, bool isApplication);

    /** The Interface flag of an interface only some objects offer, by its name; 0 for any other name. */
    int interfaceFlagNamed (const char* name);
} // namespace quillory::atspi
