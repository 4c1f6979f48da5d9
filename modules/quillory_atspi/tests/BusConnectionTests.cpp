/*
 * Destroys a bus connection from a message-loop callback while its own socket has data waiting, to
 * check that the loop then leaves the destroyed connection alone.
 */
#include "PrivateBus.h"

#include <quillory_atspi/bus/BusConnection.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <systemd/sd-bus.h>

#include <chrono>
#include <thread>

using testsupport::PrivateBus;

TEST (BusConnection, OneDestroyedByAnEarlierCallbackOfTheSamePollIsNotCalled)
{
    PrivateBus daemon;

    if (daemon.address.empty())
        GTEST_SKIP() << "dbus-daemon could not be started";

    auto* messages = juce::MessageManager::getInstance();
    auto connection = quillory::atspi::BusConnection::openBusAt (daemon.address);
    ASSERT_NE (connection, nullptr);

    // A call whose answer will wait on the connection's socket...
    ASSERT_GE (sd_bus_call_method_async (connection->get(), nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr, nullptr, ""), 0);
    connection->watch();
    // Lets the loop handle what connecting and the first call brought in, so that only the second
    // answer is waiting later.
    messages->runDispatchLoopUntil (200);

    ASSERT_GE (sd_bus_call_method_async (connection->get(), nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr, nullptr, ""), 0);
    connection->watch();
    // Sleeps instead of running the loop: the answer arrives but stays unread, so the socket and
    // the message below are both ready at the next poll.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    // ...when the message that destroys the connection is taken in the same poll, before it.
    messages->callAsync ([&connection]
                         {
                             connection = nullptr;
                         });
    messages->runDispatchLoopUntil (200);

    EXPECT_EQ (connection, nullptr);
}
