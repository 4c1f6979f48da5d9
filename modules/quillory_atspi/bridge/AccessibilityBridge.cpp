/*
 * Starts and stops an accessibility server as the desktop's switch changes, through a chain of
 * asynchronous D-Bus calls. A signal leads to a status request, its answer to setOn, and, when on,
 * to a request for the bus address that startServer uses. An address in the environment skips that
 * chain. Work that creates or destroys the server after a bus answer is posted to the message
 * thread's queue, and each posted step checks a shared flag first, since the bridge may be gone by
 * then. Other platforms get an empty Follower.
 */
#include "AccessibilityBridge.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD

    #include "../bus/BusConnection.h"
    #include "../environment/ProcessEnvironment.h"
    #include "../server/Server.h"

    #include <systemd/sd-bus.h>

    #include <cstring>

namespace quillory::atspi
{
    namespace
    {
        const char* const a11yBusName = "org.a11y.Bus";
        const char* const a11yBusPath = "/org/a11y/bus";

        /** Whether an answer of Properties.GetAll for org.a11y.Status says accessibility is on. */
        bool statusIsOn (sd_bus_message* reply)
        {
            // An error answer, such as the one for a service that isn't running, counts as off.
            if (sd_bus_message_is_method_error (reply, nullptr) || sd_bus_message_enter_container (reply, 'a', "{sv}") < 0)
                return false;

            bool on = false;

            // Entering returns 0 at the end of the array, which ends the loop. Each entry must be
            // read or skipped in full before it can be left.
            while (sd_bus_message_enter_container (reply, 'e', "sv") > 0)
            {
                const char* name = nullptr;
                int value = 0;

                if (sd_bus_message_read (reply, "s", &name) < 0)
                    return false;

                if (std::strcmp (name, "IsEnabled") == 0 || std::strcmp (name, "ScreenReaderEnabled") == 0)
                {
                    // A value that isn't a boolean fails the read, and the whole answer then
                    // counts as off.
                    if (sd_bus_message_read (reply, "v", "b", &value) < 0)
                        return false;

                    // Either property is enough: IsEnabled false with ScreenReaderEnabled true
                    // gives on, in whichever order they come.
                    on = on || value != 0;
                }
                else if (sd_bus_message_skip (reply, "v") < 0)
                {
                    return false;
                }

                if (sd_bus_message_exit_container (reply) < 0)
                    return false;
            }

            return on;
        }
    } // namespace

    /** Follows org.a11y.Status on the session bus and runs the AT-SPI server while it is on. */
    class AccessibilityBridge::Follower
    {
    public:
        Follower()
        {
            // A bus named in the environment is the one a screen reader listens on, whatever
            // the session bus says; there, as with GTK and Qt, the windows are served at once.
            if (const auto address = accessibilityBusAddressFromEnvironment(); ! address.empty())
            {
                serveOnNamedBus (address);
                return;
            }

            session = BusConnection::openSessionBus();

            if (session == nullptr)
                return;

            // The status is asked again whenever it changes, and whenever the service that keeps
            // it starts or stops (a screen reader started later starts it).
            addMatch ("type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'");
            // This signal comes from the bus daemon itself, so it arrives even when the service
            // has just gone. The status request that follows then fails and switches the server
            // off.
            addMatch ("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.a11y.Bus'");
            // Asked after the matches are queued, so that a change made between the first answer
            // and the matches can't be missed.
            askForStatus();
        }

        // The flag goes first, so that steps already posted do nothing. The slots hold callbacks
        // with a pointer to this object and are released while the session is still open.
        ~Follower()
        {
            *alive = false;
            server.reset();
            statusCall.reset();
            addressCall.reset();
            matches.clear();
        }

    private:
        void serveOnNamedBus (const std::string& address)
        {
            // startServer refuses to run while this is false. No session exists on this path, so
            // no status answer ever changes it.
            isOn = true;
            juce::MessageManager::callAsync ([this, alive = alive, address]
                                             {
                                                 if (*alive)
                                                     startServer (address);
                                             });
        }

        // The signal's content is not read. Whatever changed, the full status is asked for again,
        // so one handler serves both matches.
        static int onSignal (sd_bus_message*, void* userdata, sd_bus_error*)
        {
            static_cast<Follower*> (userdata)->askForStatus();
            return 0;
        }

        void addMatch (const char* rule)
        {
            sd_bus_slot* slot = nullptr;

            if (sd_bus_add_match_async (session->get(), &slot, rule, onSignal, nullptr, this) >= 0)
                matches.emplace_back (slot);

            // The request is only queued so far; the event loop must learn that there is something
            // to write.
            session->watch();
        }

        /** Asks for the status without starting the service that keeps it. */
        void askForStatus()
        {
            sd_bus_message* call = nullptr;

            if (sd_bus_message_new_method_call (session->get(), &call, a11yBusName, a11yBusPath, "org.freedesktop.DBus.Properties", "GetAll") < 0)
                return;

            sd_bus_slot* slot = nullptr;

            // Storing the new slot releases the previous one, which cancels an older request still
            // unanswered, so only the latest answer reaches setOn.
            if (sd_bus_message_append (call, "s", "org.a11y.Status") >= 0 && sd_bus_message_set_auto_start (call, 0) >= 0
                && sd_bus_call_async (session->get(), &slot, call, onStatus, this, 0) >= 0)
                statusCall.reset (slot);

            // sd-bus holds its own reference to a message it has queued, so ours is dropped
            // whether or not the call was sent.
            sd_bus_message_unref (call);
            session->watch();
        }

        static int onStatus (sd_bus_message* reply, void* userdata, sd_bus_error*)
        {
            auto& follower = *static_cast<Follower*> (userdata);
            follower.setOn (statusIsOn (reply));
            return 0;
        }

        void setOn (bool shouldBeOn)
        {
            // Set before anything is posted, because the posted steps decide by the value they
            // find when they run. After off and on in quick succession, the server is still there
            // and is kept.
            isOn = shouldBeOn;

            if (! shouldBeOn)
            {
                // Releasing the slot cancels a pending address request, so its answer can't start
                // a server after the switch went off.
                addressCall.reset();

                // Not torn down inside the session bus's own processing, and not at all if it
                // has been switched on again by then.
                juce::MessageManager::callAsync ([this, alive = alive]
                                                 {
                                                     if (*alive && ! isOn)
                                                         server.reset();
                                                 });
                return;
            }

            // Repeated answers of on are harmless: a running server or a request under way is left
            // alone.
            if (server != nullptr || addressCall != nullptr)
                return;

            sd_bus_slot* slot = nullptr;

            // Unlike the status request, this call leaves automatic starting allowed, so it may
            // start the service.
            if (sd_bus_call_method_async (session->get(), &slot, a11yBusName, a11yBusPath, a11yBusName, "GetAddress", onAddress, this, "") >= 0)
                addressCall.reset (slot);

            session->watch();
        }

        static int onAddress (sd_bus_message* reply, void* userdata, sd_bus_error*)
        {
            auto& follower = *static_cast<Follower*> (userdata);
            const char* address = nullptr;

            if (sd_bus_message_is_method_error (reply, nullptr) || sd_bus_message_read (reply, "s", &address) < 0)
            {
                // Clearing the slot lets a later answer of on ask again; while it is set, setOn
                // returns early. It is posted so that the slot isn't released within its own
                // callback.
                juce::MessageManager::callAsync ([&follower, alive = follower.alive]
                                                 {
                                                     if (*alive)
                                                         follower.addressCall.reset();
                                                 });
                return 0;
            }

            // The text belongs to the reply and goes with it, so the posted step carries a copy.
            juce::MessageManager::callAsync ([&follower, alive = follower.alive, busAddress = std::string (address)]
                                             {
                                                 if (*alive)
                                                     follower.startServer (busAddress);
                                             });
            return 0;
        }

        void startServer (const std::string& address)
        {
            // Done before the early return, so that a finished request never blocks the next one.
            addressCall.reset();

            // Accessibility may have been switched off again while the address was on its way.
            if (server != nullptr || ! isOn)
                return;

            server = Server::start (address);

            // A failed start leaves the server null, so the next status answer of on tries again
            // from the address request.
            if (server != nullptr)
                server->onBusLost = [this]
                {
                    // isOn stays as it was. With a session bus, the next answer of on finds no
                    // server and asks for an address anew.
                    server.reset();
                };
        }

        // Declared first and so destroyed last, after the slots that belong to it.
        std::unique_ptr<BusConnection> session;
        std::vector<BusSlot> matches;
        BusSlot statusCall, addressCall;
        std::unique_ptr<Server> server;
        bool isOn = false;
        // Posted steps hold their own share of this flag, so it can be read after the Follower is
        // gone.
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    };

    AccessibilityBridge::AccessibilityBridge()
        : follower (std::make_unique<Follower>())
    {
    }

} // namespace quillory::atspi

#else

namespace quillory::atspi
{
    class AccessibilityBridge::Follower
    {
    };

    AccessibilityBridge::AccessibilityBridge() = default;
} // namespace quillory::atspi

#endif

// Defined here, where Follower is complete on every platform, because unique_ptr needs the full
// type to delete it.
quillory::atspi::AccessibilityBridge::~AccessibilityBridge() = default;
