/*
 * Plays the AT-SPI registry on the bus at a given address: the constructor connects, claims the
 * registry's name, registers one object table for Embed and one for key events, then starts a
 * thread that processes incoming calls. The static handlers run on that thread, find their
 * instance through userdata, record what arrived and reply as the current decision says. The
 * test's thread meanwhile reads and changes that state through a mutex or atomics. If setup fails
 * no thread starts and isRunning() is false, so a test checks that before relying on the registry.
 */
#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace atspitest
{
    /** The accessibility registry as an application meets it, on a thread of its own: it takes
        the application's Embed, and answers each key offered to its device event controller as
        the test decides, or never.
    */
    class FakeRegistry
    {
    public:
        struct Key
        {
            std::uint32_t type; // 0 pressed, 1 released
            int keySymbol;
            std::string text;
        };

        enum class Answer
        {
            notConsumed,
            consumed,
            never,
            wrongType, // "yes" as a string
            error
        };

        /** Decides, for each key, what the registry answers. */
        using Decision = std::function<Answer (const Key&)>;

        FakeRegistry (const std::string& address, Decision decisionToUse)
            : decision (std::move (decisionToUse))
        {
            if (sd_bus_new (&bus) < 0)
                return;

            // Address and client mode must be set before the bus starts. Calls that arrive once
            // the name is claimed wait in the queue until serve() runs, by which time both tables
            // are in place.
            if (sd_bus_set_address (bus, address.c_str()) < 0 || sd_bus_set_bus_client (bus, 1) < 0 || sd_bus_start (bus) < 0
                || sd_bus_request_name (bus, "org.a11y.atspi.Registry", 0) < 0
                || sd_bus_add_object_vtable (bus, nullptr, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Socket", socketTable, this) < 0
                || sd_bus_add_object_vtable (bus, nullptr, "/org/a11y/atspi/registry/deviceeventcontroller", "org.a11y.atspi.DeviceEventController", controllerTable, this) < 0)
            {
                // sd_bus_close_unref returns null, so isRunning() reports the failure.
                bus = sd_bus_close_unref (bus);
                return;
            }

            loop = std::thread ([this]
                                {
                                    serve();
                                });
        }

        ~FakeRegistry()
        {
            // The loop notices within one sleep or wait, 20 ms at the longest, unless a handler is
            // still busy.
            running = false;

            if (loop.joinable())
                loop.join();

            // After the join no other thread touches this list, so it needs no lock.
            for (auto* held : unanswered)
                sd_bus_message_unref (held);

            sd_bus_close_unref (bus);
        }

        // The thread and both tables hold this object's address, which a copy could not take over.
        FakeRegistry (const FakeRegistry&) = delete;
        FakeRegistry& operator= (const FakeRegistry&) = delete;

        bool isRunning() const { return bus != nullptr; }

        bool hasEmbedded() const { return embedded; }

        std::vector<Key> keysOffered() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return offered;
        }

        /** The application's name on the bus, once it has embedded itself. */
        std::string applicationName() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return embeddedBy;
        }

        /** A silent registry takes no message (and so answers none) until it speaks again; what
            was sent to it meanwhile waits on the bus, in order.
        */
        void setSilent (bool shouldBeSilent) { silent = shouldBeSilent; }

        /** From now on each key is answered as the new decision says. */
        void decide (Decision newDecision)
        {
            // The handler calls the decision with this mutex held, so a swap never happens in the
            // middle of a call. For the same reason a decision must not call keysOffered(),
            // applicationName() or decide(): the mutex is not recursive.
            const std::lock_guard<std::mutex> lock (mutex);
            decision = std::move (newDecision);
        }

    private:
        void serve()
        {
            while (running)
            {
                if (silent)
                {
                    // Waiting on the bus instead would return at once while unread messages are
                    // there, and the loop would spin.
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                    continue;
                }

                // Silence is checked again after each message, so it takes effect between two
                // calls rather than once the queue is empty.
                while (! silent && sd_bus_process (bus, nullptr) > 0)
                {
                }

                // The timeout is in microseconds: after 20 ms at most, running and silent are
                // looked at again.
                sd_bus_wait (bus, 20000);
            }
        }

        static int embed (sd_bus_message* call, void* userdata, sd_bus_error*)
        {
            auto& registry = *static_cast<FakeRegistry*> (userdata);

            {
                const std::lock_guard<std::mutex> lock (registry.mutex);
                registry.embeddedBy = sd_bus_message_get_sender (call);
            }

            // Set after the name is stored, so whoever sees true also finds applicationName()
            // filled.
            registry.embedded = true;
            return sd_bus_reply_method_return (call, "(so)", "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root");
        }

        static int notifyListenersSync (sd_bus_message* call, void* userdata, sd_bus_error*)
        {
            auto& registry = *static_cast<FakeRegistry*> (userdata);
            Key key {};
            int keyCode = 0, modifiers = 0, timestamp = 0, isText = 0;
            const char* text = nullptr;

            // sd-bus reads a boolean into an int. The text points into the message, hence the copy
            // below.
            const auto read = sd_bus_message_read (call, "(uiiiisb)", &key.type, &key.keySymbol, &keyCode, &modifiers, &timestamp, &text, &isText);

            if (read < 0)
                return read;

            key.text = text;
            Answer answer;

            {
                const std::lock_guard<std::mutex> lock (registry.mutex);
                registry.offered.push_back (key);
                answer = registry.decision (key);
            }

            if (answer == Answer::never)
            {
                // The extra reference keeps the call alive after the handler returns, and
                // returning 1 marks it as handled, so sd-bus sends no reply of its own.
                registry.unanswered.push_back (sd_bus_message_ref (call));
                return 1;
            }

            if (answer == Answer::wrongType)
                return sd_bus_reply_method_return (call, "s", "yes");

            if (answer == Answer::error)
                return sd_bus_reply_method_errorf (call, "org.freedesktop.DBus.Error.Failed", "no listeners");

            return sd_bus_reply_method_return (call, "b", answer == Answer::consumed ? 1 : 0);
        }

        // sd-bus refers to a table for as long as it is registered, so both have static storage.
        static constexpr sd_bus_vtable socketTable[] = {
            SD_BUS_VTABLE_START (0),
            SD_BUS_METHOD ("Embed", "(so)", "(so)", embed, 0),
            SD_BUS_VTABLE_END
        };

        static constexpr sd_bus_vtable controllerTable[] = {
            SD_BUS_VTABLE_START (0),
            SD_BUS_METHOD ("NotifyListenersSync", "(uiiiisb)", "b", notifyListenersSync, 0),
            SD_BUS_VTABLE_END
        };

        sd_bus* bus = nullptr;
        Decision decision;
        mutable std::mutex mutex;
        std::vector<Key> offered;
        std::vector<sd_bus_message*> unanswered; // only touched on the registry's thread
        std::string embeddedBy;
        std::atomic<bool> embedded { false };
        std::atomic<bool> silent { false };
        std::atomic<bool> running { true };
        std::thread loop;
    };
} // namespace atspitest
