// A connection under clients that load it: a flood of pipelined calls, and a client that never
// reads its answers. The clients are raw_bus_client.py, in processes of their own.

#include "PrivateBus.h"

#include <quillory_atspi/bus/BusConnection.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <systemd/sd-bus.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <functional>

using quillory::atspi::BusConnection;
using testsupport::PrivateBus;

namespace
{
    const std::string kilobyte (1024, 'x');

    /** A connection serving one method, which answers with a kilobyte of text, and a log of
        what happened on the message thread in order: 'c' for each call answered, 'm' for a
        JUCE message.
    */
    class ServedConnection
    {
    public:
        explicit ServedConnection (const std::string& address)
            : connection (BusConnection::openBusAt (address))
        {
            sd_bus_slot* added = nullptr;

            if (connection != nullptr && sd_bus_add_object_vtable (connection->get(), &added, "/load", "org.a11y.atspi.Accessible", table, this) >= 0)
                slot.reset (added);

            const char* name = nullptr;

            if (connection != nullptr && sd_bus_get_unique_name (connection->get(), &name) >= 0)
                uniqueName = name;
        }

        long answered() const { return std::count (log.begin(), log.end(), 'c'); }

        std::unique_ptr<BusConnection> connection;
        quillory::atspi::BusSlot slot;
        std::string uniqueName;
        std::string log;
        std::function<void()> onCall;

    private:
        static int answer (sd_bus_message* call, void* userdata, sd_bus_error*)
        {
            auto& served = *static_cast<ServedConnection*> (userdata);
            served.log += 'c';

            if (served.onCall != nullptr)
                served.onCall();

            return sd_bus_reply_method_return (call, "s", kilobyte.c_str());
        }

        static const sd_bus_vtable table[];
    };

    const sd_bus_vtable ServedConnection::table[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD ("GetChildren", "", "s", answer, 0),
        SD_BUS_VTABLE_END
    };

    /** raw_bus_client.py flooding the served object with count calls, read or never read. */
    class Flood
    {
    public:
        Flood (const std::string& address, const std::string& destination, int count, bool reads)
        {
            const juce::StringArray command { "/usr/bin/python3", QUILLORY_RAW_BUS_CLIENT, "flood", address, destination, "/load", juce::String (count), reads ? "reads" : "never" };
            started = process.start (command, juce::ChildProcess::wantStdOut);
        }

        ~Flood() { process.kill(); }

        void stop() { process.kill(); }

        bool started = false;

    private:
        juce::ChildProcess process;
    };

    bool runLoopUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    int bytesWaitingOn (const BusConnection& connection)
    {
        int waiting = 0;
        return ioctl (sd_bus_get_fd (connection.get()), FIONREAD, &waiting) == 0 ? waiting : 0;
    }

    std::uint64_t queuedWrites (const BusConnection& connection)
    {
        std::uint64_t queued = 0;
        sd_bus_get_n_queued_write (connection.get(), &queued);
        return queued;
    }

} // namespace

TEST (BusLoad, JuceMessagesAreServedBetweenBatchesOfCalls)
{
    PrivateBus daemon;
    ASSERT_FALSE (daemon.address.empty()) << "dbus-daemon could not be started";

    ServedConnection served (daemon.address);
    ASSERT_NE (served.slot, nullptr);

    // Every call waits on the socket before the connection reads one.
    constexpr int calls = 500;
    Flood flood (daemon.address, served.uniqueName, calls, true);
    ASSERT_TRUE (flood.started);

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (bytesWaitingOn (*served.connection) < calls * 60 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    ASSERT_GE (bytesWaitingOn (*served.connection), calls * 60);

    // A message posted by the first call is served long before the last call is answered.
    served.onCall = [&served]
    {
        served.onCall = nullptr;
        juce::MessageManager::callAsync ([&served]
                                         {
                                             served.log += 'm';
                                         });
    };

    EXPECT_TRUE (runLoopUntil ([&served]
                               {
                                   return served.answered() >= calls;
                               },
                               30000));

    const auto message = served.log.find ('m');
    ASSERT_NE (message, std::string::npos);
    EXPECT_LE (message, (size_t) BusConnection::messagesPerTurn);
}

TEST (BusLoad, AClientThatNeverReadsItsAnswersHoldsUpNoMoreThanTheBound)
{
    // The bus daemon stops reading from a connection once 64 KiB of its messages wait for a
    // client that does not read them.
    PrivateBus daemon ("<limit name=\"max_incoming_bytes\">65536</limit>");
    ASSERT_FALSE (daemon.address.empty()) << "dbus-daemon could not be started";

    ServedConnection served (daemon.address);
    ASSERT_NE (served.slot, nullptr);

    bool drained = false;
    served.connection->onDrained = [&drained]
    {
        drained = true;
    };

    Flood stuck (daemon.address, served.uniqueName, 20000, false);
    ASSERT_TRUE (stuck.started);

    ASSERT_TRUE (runLoopUntil ([&served]
                               {
                                   return served.connection->isCongested();
                               },
                               30000));

    // Congested, it takes no new call, not even another client's, and what waits to be
    // written stays within the bound; JUCE's messages go on being served.
    const auto answeredWhenCongested = served.answered();
    Flood other (daemon.address, served.uniqueName, 200, true);
    ASSERT_TRUE (other.started);

    bool messageServed = false;
    juce::MessageManager::callAsync ([&messageServed]
                                     {
                                         messageServed = true;
                                     });

    EXPECT_TRUE (runLoopUntil ([&messageServed]
                               {
                                   return messageServed;
                               },
                               5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    EXPECT_LE (served.answered(), answeredWhenCongested + BusConnection::messagesPerTurn);
    EXPECT_LE (queuedWrites (*served.connection), BusConnection::maxQueuedWrites + BusConnection::messagesPerTurn);

    // Once the client goes, the answers are written and the other client is answered.
    stuck.stop();

    EXPECT_TRUE (runLoopUntil ([&]
                               {
                                   return drained && served.answered() >= answeredWhenCongested + 200;
                               },
                               30000));
    EXPECT_FALSE (served.connection->isCongested());
}
