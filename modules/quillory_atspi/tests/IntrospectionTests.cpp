// Introspect as the server answers it, from XML it writes once for each set of interfaces,
// compared with what sd-bus itself writes for an object with the same interfaces.

#include "MessageLoop.h"
#include "ServedWindow.h"

#include <quillory_atspi/server/Introspection.h>

#include <algorithm>

using atspitest::ServedWindow;

namespace
{
    /** Another connection on the bus with the same tables, whose objects offer what the
        served objects said they offer: sd-bus answers its Introspect itself.
    */
    class ReferenceObjects
    {
    public:
        explicit ReferenceObjects (const std::string& address)
            : connection (quillory::atspi::BusConnection::openBusAt (address))
        {
            if (connection == nullptr)
                return;

            for (const auto& [name, table] : quillory::atspi::servedInterfaces)
            {
                sd_bus_slot* slot = nullptr;

                if (sd_bus_add_fallback_vtable (connection->get(), &slot, quillory::atspi::accessiblePrefix, name, table, findObject, &offered) >= 0)
                    slots.emplace_back (slot);
            }
        }

        std::string uniqueName()
        {
            const char* name = nullptr;

            atspitest::runLoopUntil ([&]
                                     {
                                         return connection != nullptr && sd_bus_get_unique_name (connection->get(), &name) >= 0;
                                     });

            return name != nullptr ? name : "";
        }

        std::map<std::string, std::vector<std::string>> offered; // path to its interfaces

    private:
        static int findObject (sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*)
        {
            auto& offeredByPath = *static_cast<std::map<std::string, std::vector<std::string>>*> (userdata);
            const auto names = offeredByPath.find (path);

            if (names == offeredByPath.end() || std::find (names->second.begin(), names->second.end(), interface) == names->second.end())
                return 0;

            *found = userdata;
            return 1;
        }

        std::unique_ptr<quillory::atspi::BusConnection> connection;
        std::vector<quillory::atspi::BusSlot> slots;
    };

    const char* const introspectable = "org.freedesktop.DBus.Introspectable";
} // namespace

TEST_F (ServedWindow, IntrospectIsWhatSdBusWritesForTheSameInterfaces)
{
    ReferenceObjects reference (daemon.address);
    const auto referenceName = reference.uniqueName();
    ASSERT_FALSE (referenceName.empty());

    // Every kind of object: the application, the window, each widget (with and without Action,
    // Value and Text), and one that has gone, which is Accessible alone.
    std::vector<std::string> objects { quillory::atspi::rootPath, pathOf ("window") };

    for (const auto* id : { "play", "loop", "transpose", "progress", "rate", "notes", "password", "instrument" })
        objects.push_back (pathOf (id));

    for (const auto& path : objects)
        reference.offered[path] = call (path, "org.a11y.atspi.Accessible", "GetInterfaces").readStrings();

    const auto gone = std::string (quillory::atspi::accessiblePrefix) + "/2147483647";
    reference.offered[gone] = { "org.a11y.atspi.Accessible" };
    objects.push_back (gone);

    // Asked twice: the second answer comes from what the first wrote.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& path : objects)
        {
            auto served = call (path, introspectable, "Introspect");
            auto expected = client.call (referenceName, path, introspectable, "Introspect");
            ASSERT_FALSE (served.isError()) << path << ": " << served.errorName();
            ASSERT_FALSE (expected.isError()) << path << ": " << expected.errorName();
            EXPECT_EQ (served.readString(), expected.readString()) << path;
        }
    }
}

TEST_F (ServedWindow, IntrospectOfAPathThatNamesNoObjectIsLeftToSdBus)
{
    const std::string unknown[] = { std::string (quillory::atspi::accessiblePrefix) + "/x", std::string (quillory::atspi::accessiblePrefix) + "/0" };

    for (const auto& path : unknown)
        EXPECT_EQ (call (path, introspectable, "Introspect").errorName(), SD_BUS_ERROR_UNKNOWN_OBJECT) << path;

    // Arguments where none belong are refused as sd-bus refuses them.
    auto withArgument = call (pathOf ("play"), introspectable, "Introspect", atspitest::BusClient::with ("s", "extra"));
    EXPECT_EQ (withArgument.errorName(), SD_BUS_ERROR_INVALID_ARGS);
}
