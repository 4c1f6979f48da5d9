#pragma once

#include <juce_graphics/juce_graphics.h>

#include <systemd/sd-bus.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace atspitest
{
    /** An object reference as AT-SPI sends it, (so): a bus name and an object path. */
    struct Reference
    {
        std::string name, path;

        bool operator== (const Reference& other) const { return name == other.name && path == other.path; }
    };

    /** The answer to a call: its values, read in order, or the D-Bus error it was answered with. */
    class Answer
    {
    public:
        Answer (sd_bus_message* reply, std::string errorName);
        ~Answer();

        Answer (Answer&& other) noexcept;
        Answer& operator= (Answer&&) = delete;
        Answer (const Answer&) = delete;
        Answer& operator= (const Answer&) = delete;

        bool isError() const { return ! error.empty(); }
        const std::string& errorName() const { return error; }

        int readInt();
        std::uint32_t readUint();
        double readDouble();
        bool readBool();
        std::string readString();
        Reference readReference();
        std::vector<Reference> readReferences();
        std::vector<std::string> readStrings();
        std::vector<std::array<std::string, 3>> readStringTriples(); // a(sss)
        std::vector<std::uint32_t> readUints();
        juce::Rectangle<int> readRectangle(); // (iiii)
        juce::Rectangle<int> readFourInts(); // iiii

        /** Reads a variant of the given type, as Properties.Get answers. */
        template <typename Value>
        Value readVariant (const char* type)
        {
            Value value {};
            check (sd_bus_message_read (message, "v", type, &value));
            return value;
        }

        std::string readStringVariant();
        Reference readReferenceVariant();

        /** Whether every value has been read. */
        bool isAtEnd();

    private:
        void check (int result);

        sd_bus_message* message;
        std::string error;
    };

    /** A client with a connection of its own. Each call is made synchronously on a thread of its
        own, while this thread, the message thread, runs JUCE's loop so that the server there
        can answer it.
    */
    class BusClient
    {
    public:
        explicit BusClient (const std::string& address);
        ~BusClient();

        BusClient (const BusClient&) = delete;
        BusClient& operator= (const BusClient&) = delete;

        bool isConnected() const { return bus != nullptr; }

        /** The one other connection's name on the bus, once it has one; empty if none came. */
        std::string findOtherConnection();

        using Arguments = std::function<int (sd_bus_message*)>;

        Answer call (const std::string& destination, const std::string& path, const char* interface, const char* member, const Arguments& arguments = {});

        /** Arguments of the given D-Bus types, as sd_bus_message_append takes them. */
        template <typename... Values>
        static Arguments with (const char* types, Values... values)
        {
            return [=] (sd_bus_message* m)
            {
                return sd_bus_message_append (m, types, values...);
            };
        }

    private:
        sd_bus* bus = nullptr;
    };
} // namespace atspitest
