/*
 * Puts the application's objects on the accessibility bus, registers it with the registry and
 * sends JUCE's events on as signals. Objects are exported first; the rest of the start runs
 * through answers: GetId's leads to Embed, and Embed's sets registered and creates the key
 * forwarder. Until then emit drops what it is given. Changes gather in the tree and one async
 * update sends them, or leaves them there while the bus is congested, until it drains.
 * Announcements skip the tree and are emitted at once.
 */
#include "Server.h"

#include "DbusNames.h"
#include "Interfaces.h"
#include "Introspection.h"
#include "Replies.h"

#include "../bus/ObjectPaths.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <utility>

namespace quillory::atspi
{
    namespace
    {
        /** Whether a live handler offers the interface: Accessible always, the rest as its
            flags say.
        */
        bool handlerOffers (const juce::AccessibilityHandler& handler, const char* interface)
        {
            if (std::strcmp (interface, dbusName::accessible) == 0)
                return true;

            // A name without a flag gives 0 and is refused without asking for the handler's
            // interfaces.
            const auto flag = interfaceFlagNamed (interface);
            return flag != 0 && (interfacesOf (handler) & flag) != 0;
        }

        /** Which of the registered interfaces an object has: sd-bus asks before every call. */
        int findObject (sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*)
        {
            // An object that is gone keeps Accessible, so a call on it still reaches that
            // interface's handlers, which can answer for it. A path that stands for noObject has
            // no interface at all.
            const auto target = targetOf (userdata, path);
            bool has = false;

            if (target.isApplication())
                has = std::strcmp (interface, dbusName::accessible) == 0 || std::strcmp (interface, dbusName::application) == 0;
            else if (target.isGone())
                has = std::strcmp (interface, dbusName::accessible) == 0 && target.id != noObject; // defunct
            else if (target.handler != nullptr)
                has = handlerOffers (*target.handler, interface);

            if (! has)
                return 0;

            *found = userdata;
            // What is put in found becomes the user data of the table's handlers. It is the whole
            // application, not the object, so they look the object up again from the call's path.
            return 1;
        }

        int appendEventData (sd_bus_message* signal, const ServedApplication& application, const EventSignal& event)
        {
            if (auto* number = std::get_if<int> (&event.data))
                return sd_bus_message_append (signal, "v", "i", *number);

            if (auto* real = std::get_if<double> (&event.data))
                return sd_bus_message_append (signal, "v", "d", *real);

            if (auto* text = std::get_if<juce::String> (&event.data))
                return sd_bus_message_append (signal, "v", "s", text->toRawUTF8());

            // The last of the four kinds of data: std::get throws if the variant holds anything
            // else, so a new kind needs its own branch above.
            const auto& object = std::get<ObjectReference> (event.data);
            return sd_bus_message_append (signal, "v", "(so)", application.uniqueName.c_str(), pathOf (object.id).c_str());
        }
    } // namespace

    // Also gives nullptr when the objects cannot be registered. A server returned from here is not
    // yet known to the registry; that follows once the bus is processed.
    std::unique_ptr<Server> Server::start (const std::string& busAddress)
    {
        auto connection = BusConnection::openBusAt (busAddress);

        if (connection == nullptr)
            return nullptr;

        // std::make_unique cannot reach the private constructor.
        std::unique_ptr<Server> server (new Server (std::move (connection)));

        if (! server->registerObjects())
            return nullptr;

        server->registerWithRegistry();
        return server;
    }

    Server::Server (std::unique_ptr<BusConnection> connection)
        : bus (std::move (connection))
    {
        bus->onClosed = [this]
        {
            if (onBusLost != nullptr)
                onBusLost();
        };

        bus->onBatchStarting = [this]
        {
            // Lives from here until onProcessed resets it, so it spans one batch of calls.
            windowStates.emplace();
        };

        // What a client asks for reads windows' states from the X server, which can leave input
        // waiting in Xlib's queue.
        bus->onProcessed = [this]
        {
            windowStates.reset();
            wakeForQueuedWindowEvents();
        };

        bus->onDrained = [this]
        {
            // The flag is cleared as it is read, so a drain triggers an update only if one was put
            // off since the last.
            if (std::exchange (changesWaitForBus, false))
                triggerAsyncUpdate();
        };

        setNativeAccessibilityListener (this);
    }

    Server::~Server()
    {
        // The members go after this in reverse order of declaration: the key forwarder, which
        // still hands held keys to their windows, then the slots, the bus, and last the
        // application that the slots' user data points to.
        setNativeAccessibilityListener (nullptr);
        cancelPendingUpdate();
    }

    bool Server::registerObjects()
    {
        for (const auto& [name, table] : servedInterfaces)
        {
            sd_bus_slot* slot = nullptr;

            // A fallback table answers for every path under the prefix, so objects need no
            // registering as they come and go; findObject decides for each path which interfaces
            // are there.
            if (sd_bus_add_fallback_vtable (bus->get(), &slot, accessiblePrefix, name, table, findObject, &application) < 0)
                return false;

            // The slot keeps the table registered. If a later step fails, the slots gathered so
            // far are released with the server.
            slots.emplace_back (slot);
        }

        sd_bus_slot* cacheSlot = nullptr;

        // The cache is one object at a fixed path, so it needs no find function.
        if (sd_bus_add_object_vtable (bus->get(), &cacheSlot, cachePath, dbusName::cache, cacheTable, &application) < 0)
            return false;

        slots.emplace_back (cacheSlot);

        auto introspection = answerIntrospectFromCache (bus->get(), application);

        if (introspection == nullptr)
            return false;

        slots.push_back (std::move (introspection));
        return true;
    }

    void Server::registerWithRegistry()
    {
        // The bus's name for this connection is known once it has answered its first call.
        sd_bus_slot* slot = nullptr;

        // Releasing the slot of a call still under way would cancel it, so it is kept with the
        // others.
        if (sd_bus_call_method_async (bus->get(), &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", onConnected, this, "") >= 0)
            slots.emplace_back (slot);

        bus->watch();
    }

    int Server::onConnected (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& server = *static_cast<Server*> (userdata);
        const char* name = nullptr;

        // After an error the chain ends here: the objects stay exported, but registered stays
        // false and no signal goes out.
        if (sd_bus_message_is_method_error (reply, nullptr) || sd_bus_get_unique_name (server.bus->get(), &name) < 0)
            return 0;

        // Stored before Embed is sent, because references to the application's objects carry this
        // name.
        server.application.uniqueName = name;

        sd_bus_slot* slot = nullptr;

        // Embed hands the registry a reference to the root object, and its answer is a reference
        // to the application's parent.
        if (sd_bus_call_method_async (server.bus->get(), &slot, dbusName::registry, rootPath, dbusName::socket, "Embed", onEmbedded, &server, "(so)", name, rootPath) >= 0)
            server.slots.emplace_back (slot);

        server.bus->watch();
        return 0;
    }

    int Server::onEmbedded (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& server = *static_cast<Server*> (userdata);
        const char* registry = nullptr;
        const char* path = nullptr;

        if (sd_bus_message_is_method_error (reply, nullptr) || sd_bus_message_read (reply, "(so)", &registry, &path) < 0)
            return 0;

        // Both strings point into the reply, which sd-bus frees after this callback, so they are
        // copied.
        server.application.registryName = registry;
        server.application.registryPath = path;
        server.registered = true;

        // Whatever was active and focused before the registry knew of the application was
        // told to nobody.
        server.application.tree.reportActiveWindowAndFocusAgain();
        server.triggerAsyncUpdate();

        // No key is held back before this point. The deadline is read here once, so changing
        // keySilenceDeadline later has no effect.
        server.keys = std::make_unique<KeyForwarder> (*server.bus, server.keySilenceDeadline);
        return 0;
    }

    void Server::accessibilityEventOccurred (const juce::AccessibilityHandler& handler, NativeAccessibilityEvent event)
    {
        // A call answered in this batch may have moved the focus or closed a window.
        forgetWindowStates();

        // Comes before the early return below, because a handler can also go while changes are
        // being reported, and the tree must not keep it.
        if (event == NativeAccessibilityEvent::elementDestroyed)
            application.tree.forget (handler);

        // Handlers that the report itself brings into being change nothing a client has seen;
        // moves are not reported.
        if (reportingChanges || event == NativeAccessibilityEvent::elementMovedOrResized)
            return;

        // Several events before the message loop comes round end in a single update.
        triggerAsyncUpdate();
    }

    void Server::announcementPosted (const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority)
    {
        // AT-SPI's politeness: 1 polite, 2 assertive.
        const auto politeness = priority == juce::AccessibilityHandler::AnnouncementPriority::high ? 2 : 1;
        // Low and medium priority both give 1. As this does not pass through the tree, an
        // announcement can overtake changes still waiting there.
        emit (announcementSignal (announcement, politeness));
    }

    void Server::windowFocusRegained()
    {
        // States read earlier in a batch may date from before the focus came back.
        forgetWindowStates();

        // A screen reader that followed the focus into another program's window hears where it
        // has come back to.
        application.tree.reportActiveWindowAndFocusAgain();
        triggerAsyncUpdate();
    }

    void Server::handleAsyncUpdate()
    {
        // While the bus takes nothing more, changes add up in the tree and go out together
        // once it drains.
        if (bus->isCongested())
        {
            changesWaitForBus = true;
            return;
        }

        // Without the flag, handlers created during the report would trigger another update from
        // within this one. It is restored on leaving.
        const juce::ScopedValueSetter<bool> reporting (reportingChanges, true);

        for (const auto& change : application.tree.takeChanges())
            for (const auto& eventSignal : signalsOf (change))
                emit (eventSignal);

        wakeForQueuedWindowEvents();
    }

    void Server::emit (const EventSignal& event)
    {
        // What is dropped here is not repeated, except the active window and the focus, which
        // onEmbedded reports again.
        if (! registered)
            return;

        sd_bus_message* signal = nullptr;
        const auto path = pathOf (event.source);

        // The body is built in the order of AT-SPI's event signature: a string, two integers, a
        // variant, then a dictionary, left empty. The first step that fails skips those after it,
        // and the signal is not sent.
        int r = sd_bus_message_new_signal (bus->get(), &signal, path.c_str(), event.interface, event.member);

        if (r >= 0)
            r = sd_bus_message_append (signal, "sii", event.detail.toRawUTF8(), event.detail1, event.detail2);

        if (r >= 0)
            r = appendEventData (signal, application, event);

        if (r >= 0)
            r = sd_bus_message_append (signal, "a{sv}", 0);

        if (r >= 0)
            sd_bus_send (bus->get(), signal, nullptr);

        // Needed on success too, as sending takes its own reference; null is allowed when the
        // signal was never created.
        sd_bus_message_unref (signal);
        bus->watch();
    }
} // namespace quillory::atspi
