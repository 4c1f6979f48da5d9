#include "BusConnection.h"

#include <juce_events/juce_events.h>

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <poll.h>
#include <unistd.h>

void BusSlotReleaser::operator() (sd_bus_slot* slot) const
{
    sd_bus_slot_unref (slot);
}

namespace
{
    /** Whether there is a session bus to look for, where sd-bus looks for it:
        DBUS_SESSION_BUS_ADDRESS, or the bus in XDG_RUNTIME_DIR. Where there is none, sd-bus
        (and its library) is never touched.
    */
    bool sessionBusIsNamed()
    {
        const auto* address = std::getenv ("DBUS_SESSION_BUS_ADDRESS");

        if (address != nullptr && *address != 0)
            return true;

        const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
        return runtime != nullptr && *runtime != 0 && access ((std::string (runtime) + "/bus").c_str(), F_OK) == 0;
    }
} // namespace

std::unique_ptr<BusConnection> BusConnection::openSessionBus()
{
    // Unlike libdbus, sd-bus never launches a bus of its own when there is none.
    sd_bus* bus = nullptr;

    if (! sessionBusIsNamed() || sd_bus_open_user (&bus) < 0)
        return nullptr;

    return std::unique_ptr<BusConnection> (new BusConnection (bus));
}

std::unique_ptr<BusConnection> BusConnection::openBusAt (const std::string& address)
{
    sd_bus* bus = nullptr;

    if (sd_bus_new (&bus) < 0)
        return nullptr;

    if (sd_bus_set_address (bus, address.c_str()) < 0 || sd_bus_set_bus_client (bus, 1) < 0 || sd_bus_start (bus) < 0)
    {
        sd_bus_unref (bus);
        return nullptr;
    }

    return std::unique_ptr<BusConnection> (new BusConnection (bus));
}

BusConnection::BusConnection (sd_bus* connectedBus)
    : bus (connectedBus)
{
    watch();
}

BusConnection::~BusConnection()
{
    *alive = false;
    stopWatching();

    // Not flushed: a bus that has stopped reading must not hold up the program.
    sd_bus_close_unref (bus);
}

void BusConnection::watch()
{
    const auto fd = sd_bus_get_fd (bus);
    const auto wanted = sd_bus_get_events (bus);

    if (fd < 0 || wanted < 0)
        return;

    const auto events = (short) (wanted & (POLLIN | POLLOUT));

    if (fd == watchedFd && events == watchedEvents)
        return;

    stopWatching();

    // JUCE calls every callback of one poll, also one unregistered meanwhile by an earlier
    // callback of the same poll (which may have destroyed this connection).
    const auto onReady = [this, isAlive = alive] (int)
    {
        if (*isAlive)
            process();
    };

    juce::LinuxEventLoop::registerFdCallback (fd, onReady, events);
    watchedFd = fd;
    watchedEvents = events;
}

void BusConnection::stopWatching()
{
    // The descriptor that was registered, even where sd-bus has closed it since: a broken
    // connection closes its socket inside sd_bus_process.
    if (watchedFd < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (watchedFd);
    watchedFd = -1;
    watchedEvents = 0;
}

void BusConnection::process()
{
    int result = 0;

    while ((result = sd_bus_process (bus, nullptr)) > 0)
    {
    }

    if (result >= 0)
    {
        watch();

        if (onProcessed != nullptr)
            onProcessed();

        return;
    }

    // The bus is gone: stop watching a socket that will only ever report its hang-up.
    stopWatching();

    juce::MessageManager::callAsync ([isAlive = alive, closed = onClosed]
                                     {
                                         if (*isAlive && closed != nullptr)
                                             closed(); });
}
