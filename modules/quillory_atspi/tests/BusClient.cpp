/*
 * Makes D-Bus calls for the tests and reads their answers. A call builds its message on the test's
 * thread, hands the connection to a short-lived thread that waits for the reply, and runs the
 * message loop until that thread is done. The reply then belongs to an Answer, whose readers move
 * through it in order, so a test must read the values in the order they were sent. A reader that
 * meets the wrong type records a test failure and returns an empty or zero value, so the test goes
 * on.
 */
#include "BusClient.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace atspitest
{
    namespace
    {
        // Generous: a call that hangs fails the test rather than holding it for good.
        constexpr std::uint64_t callTimeoutMicroseconds = 20 * 1000 * 1000;
    } // namespace

    // Takes over the caller's reference to the reply without adding one. The reply is null when
    // the call failed, and the error name is then what the test looks at.
    Answer::Answer (sd_bus_message* reply, std::string errorName)
        : message (reply), error (std::move (errorName))
    {
    }

    // The other Answer is left with a null message, so the reference is released once only.
    Answer::Answer (Answer&& other) noexcept
        : message (std::exchange (other.message, nullptr)), error (std::move (other.error))
    {
    }

    Answer::~Answer()
    {
        // Does nothing for null, as after a move or a failed call.
        sd_bus_message_unref (message);
    }

    // Not fatal: the reader still returns its initial value. Reading from an error's null message
    // also fails here, and the error's name is added to explain why.
    void Answer::check (int result)
    {
        EXPECT_GE (result, 0) << "the answer does not hold what was read from it"
                              << (isError() ? ": it is the error " + error : std::string());
    }

    int Answer::readInt()
    {
        int value = 0;
        check (sd_bus_message_read (message, "i", &value));
        return value;
    }

    std::uint32_t Answer::readUint()
    {
        std::uint32_t value = 0;
        check (sd_bus_message_read (message, "u", &value));
        return value;
    }

    double Answer::readDouble()
    {
        double value = 0.0;
        check (sd_bus_message_read (message, "d", &value));
        return value;
    }

    bool Answer::readBool()
    {
        // sd-bus writes a "b" as a whole int; the address of a bool would be too small for it.
        int value = 0;
        check (sd_bus_message_read (message, "b", &value));
        return value != 0;
    }

    // sd-bus gives a pointer into the message, so the text is copied to outlive this Answer.
    std::string Answer::readString()
    {
        const char* value = nullptr;
        check (sd_bus_message_read (message, "s", &value));
        return value != nullptr ? value : "";
    }

    // Apart from readVariant, since sd-bus stores a char pointer and not a std::string: the
    // pointer is received first and then copied.
    std::string Answer::readStringVariant()
    {
        const char* value = nullptr;
        check (sd_bus_message_read (message, "v", "s", &value));
        return value != nullptr ? value : "";
    }

    Reference Answer::readReferenceVariant()
    {
        const char* name = nullptr;
        const char* path = nullptr;
        check (sd_bus_message_read (message, "v", "(so)", &name, &path));
        return { name != nullptr ? name : "", path != nullptr ? path : "" };
    }

    Reference Answer::readReference()
    {
        const char* name = nullptr;
        const char* path = nullptr;
        check (sd_bus_message_read (message, "(so)", &name, &path));
        return { name != nullptr ? name : "", path != nullptr ? path : "" };
    }

    // Reading gives a positive result for each element and 0 at the array's end. A negative
    // result, as for another element type, ends the loop too. An empty array gives an empty
    // vector.
    std::vector<Reference> Answer::readReferences()
    {
        std::vector<Reference> references;
        check (sd_bus_message_enter_container (message, 'a', "(so)"));

        const char* name = nullptr;
        const char* path = nullptr;

        while (sd_bus_message_read (message, "(so)", &name, &path) > 0)
            references.push_back ({ name, path });

        // Leaving an array with elements unread is an error, so a loop that stopped early is
        // reported here.
        check (sd_bus_message_exit_container (message));
        return references;
    }

    std::vector<std::string> Answer::readStrings()
    {
        std::vector<std::string> strings;
        check (sd_bus_message_enter_container (message, 'a', "s"));

        const char* value = nullptr;

        while (sd_bus_message_read (message, "s", &value) > 0)
            strings.emplace_back (value);

        check (sd_bus_message_exit_container (message));
        return strings;
    }

    std::vector<std::array<std::string, 3>> Answer::readStringTriples()
    {
        std::vector<std::array<std::string, 3>> triples;
        check (sd_bus_message_enter_container (message, 'a', "(sss)"));

        const char *first = nullptr, *second = nullptr, *third = nullptr;

        while (sd_bus_message_read (message, "(sss)", &first, &second, &third) > 0)
            triples.push_back ({ first, second, third });

        check (sd_bus_message_exit_container (message));
        return triples;
    }

    std::vector<std::uint32_t> Answer::readUints()
    {
        std::vector<std::uint32_t> values;
        check (sd_bus_message_enter_container (message, 'a', "u"));

        std::uint32_t value = 0;

        while (sd_bus_message_read (message, "u", &value) > 0)
            values.push_back (value);

        check (sd_bus_message_exit_container (message));
        return values;
    }

    juce::Rectangle<int> Answer::readRectangle()
    {
        int x = 0, y = 0, w = 0, h = 0;
        check (sd_bus_message_read (message, "(iiii)", &x, &y, &w, &h));
        return { x, y, w, h };
    }

    // Four separate values, where readRectangle expects one struct; D-Bus signatures tell the two
    // apart, so neither reads the other's answer.
    juce::Rectangle<int> Answer::readFourInts()
    {
        int x = 0, y = 0, w = 0, h = 0;
        check (sd_bus_message_read (message, "iiii", &x, &y, &w, &h));
        return { x, y, w, h };
    }

    bool Answer::isAtEnd()
    {
        // The true asks about the whole message, not just the container being read. An answer
        // without a message has nothing left to read.
        return message == nullptr || sd_bus_message_at_end (message, true) > 0;
    }

    BusClient::BusClient (const std::string& address)
    {
        if (sd_bus_new (&bus) < 0)
            return;

        // Being a bus client makes the start say Hello to the daemon, which gives the connection
        // its unique name. If a step fails, the unref returns null, which isConnected reports.
        if (sd_bus_set_address (bus, address.c_str()) < 0 || sd_bus_set_bus_client (bus, 1) < 0 || sd_bus_start (bus) < 0)
            bus = sd_bus_unref (bus);
    }

    BusClient::~BusClient()
    {
        sd_bus_close_unref (bus);
    }

    // Must not be called from two threads at once: the connection is used by the calling thread
    // until the caller thread starts, and by that one alone until the join.
    Answer BusClient::call (const std::string& destination, const std::string& path, const char* interface, const char* member, const Arguments& arguments)
    {
        sd_bus_message* message = nullptr;
        int r = sd_bus_message_new_method_call (bus, &message, destination.c_str(), path.c_str(), interface, member);

        if (r >= 0 && arguments != nullptr)
            r = arguments (message);

        // Catches a message that could not be made, as with no connection, and arguments that
        // could not be appended. The made-up error name keeps isError true.
        if (r < 0)
        {
            sd_bus_message_unref (message);
            ADD_FAILURE() << "cannot make the call " << interface << "." << member << ": " << strerror (-r);
            return { nullptr, "(not sent)" };
        }

        sd_bus_message* reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        std::atomic<bool> answered { false };

        std::thread caller ([&]
                            {
                                // Local failures such as a timeout are put in the error as well,
                                // so they reach the test as an error name. The flag is set last,
                                // once the reply and error are written.
                                sd_bus_call (bus, message, callTimeoutMicroseconds, &error, &reply);
                                answered = true;
                            });

        runLoopUntil ([&]
                      {
                          return answered.load();
                      },
                      30000);
        // Needed even if the loop gave up first: the thread writes to this function's variables,
        // and destroying a joinable std::thread ends the program.
        caller.join();

        std::string errorName = sd_bus_error_is_set (&error) ? error.name : "";
        sd_bus_error_free (&error);
        sd_bus_message_unref (message);
        return { reply, std::move (errorName) };
    }

    // Asks again until another connection has joined the bus, since the server may connect later
    // than this client.
    std::string BusClient::findOtherConnection()
    {
        const char* ownName = nullptr;
        std::string other;

        runLoopUntil ([&]
                      {
                          auto answer = call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");

                          if (answer.isError() || sd_bus_get_unique_name (bus, &ownName) < 0)
                              return false;

                          // Unique names begin with a colon. From "org.freedesktop.DBus", ":1.0"
                          // and ":1.1", a client that is ":1.1" picks ":1.0". With several others
                          // the last one listed wins.
                          for (const auto& name : answer.readStrings())
                              if (name[0] == ':' && name != ownName)
                                  other = name;

                          return ! other.empty();
                      });

        return other;
    }
} // namespace atspitest
