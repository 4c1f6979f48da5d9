#pragma once

#include <functional>
#include <memory>
#include <string>

struct sd_bus;
struct sd_bus_slot;

/** What sd-bus hands back for a match, a vtable or a call awaiting its answer: released, it
    ends that match or vtable, or the wait for that answer.
*/
struct BusSlotReleaser
{
    void operator() (sd_bus_slot* slot) const;
};

using BusSlot = std::unique_ptr<sd_bus_slot, BusSlotReleaser>;

/** A D-Bus connection (sd-bus) served on the message thread by JUCE's event loop: its
    socket is watched with LinuxEventLoop::registerFdCallback, so it needs no thread of its
    own and no timer. Nothing here waits for the bus; every call made on it is asynchronous.
*/
class BusConnection
{
public:
    /** The user's session bus, or nullptr when there is none. A bus is never started for it. */
    static std::unique_ptr<BusConnection> openSessionBus();

    /** The bus at that address (the accessibility bus), or nullptr when it cannot be reached. */
    static std::unique_ptr<BusConnection> openBusAt (const std::string& address);

    ~BusConnection();

    BusConnection (const BusConnection&) = delete;
    BusConnection& operator= (const BusConnection&) = delete;

    sd_bus* get() const { return bus; }

    /** Lets the event loop know what the connection waits for now: a call that queues
        messages (a signal or an asynchronous call) asks to be told when the socket can take
        them.
    */
    void watch();

    /** Called on the message thread, after the current event, once the bus has gone. */
    std::function<void()> onClosed;

    /** Called after each batch of messages the connection has taken and answered. */
    std::function<void()> onProcessed;

private:
    explicit BusConnection (sd_bus* connectedBus);

    void process();
    void stopWatching();

    sd_bus* bus;
    int watchedFd = -1;
    short watchedEvents = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
