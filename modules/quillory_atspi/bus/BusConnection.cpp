#include "BusConnection.h"

#include <juce_events/juce_events.h>

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace quillory::atspi
{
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

        // Every client of the accessibility bus may call every method: none is privileged. Left
        // untrusted, sd-bus would ask the bus daemon for the caller's credentials before each
        // call, waiting for the answer and queueing every other message meanwhile.
        if (sd_bus_set_address (bus, address.c_str()) < 0 || sd_bus_set_bus_client (bus, 1) < 0 || sd_bus_set_trusted (bus, 1) < 0
            || sd_bus_start (bus) < 0)
        {
            sd_bus_unref (bus);
            return nullptr;
        }

        return std::unique_ptr<BusConnection> (new BusConnection (bus));
    }

    BusConnection::BusConnection (sd_bus* connectedBus)
        : bus (connectedBus), resumeFd (eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (resumeFd >= 0)
        {
            juce::LinuxEventLoop::registerFdCallback (resumeFd, [this, isAlive = alive] (int fd)
                                                      {
                                                          if (! *isAlive)
                                                              return;

                                                          std::uint64_t count = 0;
                                                          [[maybe_unused]] const auto bytes = read (fd, &count, sizeof (count));
                                                          process();
                                                      });
        }

        watch();
    }

    BusConnection::~BusConnection()
    {
        *alive = false;
        stopWatching();

        if (resumeFd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (resumeFd);
            close (resumeFd);
        }

        // Not flushed: a bus that has stopped reading must not hold up the program.
        sd_bus_close_unref (bus);
    }

    bool BusConnection::isCongested() const
    {
        std::uint64_t waiting = 0;
        return sd_bus_get_n_queued_write (bus, &waiting) >= 0 && waiting > maxQueuedWrites;
    }

    void BusConnection::watch()
    {
        const auto fd = sd_bus_get_fd (bus);
        const auto wanted = sd_bus_get_events (bus);

        if (fd < 0 || wanted < 0)
            return;

        // While congested only the chance to write is watched for: what comes in waits.
        const auto events = (short) (wanted & (isCongested() ? POLLOUT : (POLLIN | POLLOUT)));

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

    namespace
    {
        bool socketTakesMore (sd_bus* bus)
        {
            pollfd descriptor { sd_bus_get_fd (bus), POLLOUT, 0 };
            return poll (&descriptor, 1, 0) > 0 && (descriptor.revents & POLLOUT) != 0;
        }
    } // namespace

    void BusConnection::process()
    {
        if (onBatchStarting != nullptr)
            onBatchStarting();

        processBatch();

        if (onProcessed != nullptr)
            onProcessed();
    }

    void BusConnection::processBatch()
    {
        int result = 0;
        int steps = 0;

        // sd_bus_process writes what waits before it reads; while too much waits, it is
        // called only when the socket takes more, so that it writes and reads nothing.
        for (; steps < messagesPerTurn; ++steps)
        {
            if (isCongested() && ! socketTakesMore (bus))
                break;

            result = sd_bus_process (bus, nullptr);

            if (result <= 0)
                break;
        }

        if (result < 0)
        {
            // The bus is gone: stop watching a socket that will only ever report its hang-up.
            stopWatching();

            juce::MessageManager::callAsync ([isAlive = alive, closed = onClosed]
                                             {
                                                 if (*isAlive && closed != nullptr)
                                                     closed();
                                             });
            return;
        }

        if (steps == messagesPerTurn)
            resumeNextTurn();

        watch();

        const auto congested = isCongested();

        if (std::exchange (wasCongested, congested) && ! congested && onDrained != nullptr)
            onDrained();
    }

    bool BusConnection::serveUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (! done() && ! isCongested())
        {
            // Fails inside sd-bus's own dispatch of a message (EBUSY), and once the bus is gone.
            const auto result = sd_bus_process (bus, nullptr);

            if (result < 0)
                break;

            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

            if (left.count() <= 0)
                break;

            if (result > 0 || done())
                continue;

            pollfd descriptor { sd_bus_get_fd (bus), (short) sd_bus_get_events (bus), 0 };

            if (poll (&descriptor, 1, (int) left.count()) < 0 && errno != EINTR)
                break;
        }

        // What was read meanwhile may wait in sd-bus's own queue, of which the socket says
        // nothing: it is taken on the next turn of the event loop.
        resumeNextTurn();
        watch();
        return done();
    }

    void BusConnection::resumeNextTurn()
    {
        const std::uint64_t one = 1;

        if (resumeFd >= 0)
            [[maybe_unused]]
            const auto bytes = write (resumeFd, &one, sizeof (one));
    }
} // namespace quillory::atspi
