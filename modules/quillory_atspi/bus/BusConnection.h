#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sd_bus;
struct sd_bus_slot;

namespace quillory::atspi
{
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

        The bus never starves the window: each turn of the event loop takes a bounded batch of
        messages, and what is left waits for the next turn, after the window's events, JUCE's
        messages and the quit signal. While more answers wait to be written than the bound
        allows (a client that does not read them holds up the bus), no new message is taken:
        the bus daemon keeps them, and memory here stays bounded.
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

        /** Takes and answers messages until done() holds or the time is up, for an answer that
            must come before the current event is over; whether done() held. Messages taken
            meanwhile are answered as always. Within the connection's own handling of a message,
            or once it is congested, it does not wait.
        */
        bool serveUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout);

        /** Called on the message thread, after the current event, once the bus has gone. */
        std::function<void()> onClosed;

        /** Called before each batch of messages the connection takes and answers, and after it. */
        std::function<void()> onBatchStarting;
        std::function<void()> onProcessed;

        /** Whether more messages wait to be written than are taken on: while so, nothing new
            is read, and a sender should hold back what can wait.
        */
        bool isCongested() const;

        /** Called once the messages waiting to be written have fallen back under the bound. */
        std::function<void()> onDrained;

        /** The most messages taken in one turn of the event loop, and the most waiting to be
            written before no more are taken.
        */
        static constexpr int messagesPerTurn = 32;
        static constexpr std::uint64_t maxQueuedWrites = 128;

    private:
        explicit BusConnection (sd_bus* connectedBus);

        void process();
        void processBatch();
        void resumeNextTurn();
        void stopWatching();

        sd_bus* bus;
        int watchedFd = -1;
        short watchedEvents = 0;
        int resumeFd = -1; // readable while work is left for the next turn
        bool wasCongested = false;
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    };
} // namespace quillory::atspi
