#include "KeyForwarder.h"

#include "DbusNames.h"

#include <algorithm>
#include <cstdint>

namespace quillory::atspi
{
    namespace
    {
        // AT-SPI's event types for keys.
        constexpr std::uint32_t keyPressed = 0;
        constexpr std::uint32_t keyReleased = 1;

        sd_bus_message* notifyListenersCall (sd_bus* bus, const NativeKeyEvent& key)
        {
            sd_bus_message* call = nullptr;

            if (sd_bus_message_new_method_call (bus, &call, dbusName::registry, "/org/a11y/atspi/registry/deviceeventcontroller", dbusName::deviceEventController, "NotifyListenersSync") < 0)
                return nullptr;

            // The registry reads (type, keysym, key code, modifiers, time, text, is text).
            if (sd_bus_message_append (call, "(uiiiisb)", key.isPress ? keyPressed : keyReleased, key.keySymbol, key.keyCode, key.modifiers, key.timestamp, key.text.c_str(), key.text.empty() ? 0 : 1) < 0)
                return sd_bus_message_unref (call);

            return call;
        }

        /** An answer sd-bus made up itself (the call timed out, or the connection went), not
            the registry's.
        */
        bool isMadeUpHere (sd_bus_message* reply)
        {
            return sd_bus_message_is_method_error (reply, SD_BUS_ERROR_NO_REPLY) != 0;
        }
    } // namespace

    KeyForwarder::KeyForwarder (BusConnection& busToUse, std::chrono::milliseconds silenceDeadline)
        : bus (busToUse), deadline (silenceDeadline)
    {
        setNativeKeyListener (this);
    }

    KeyForwarder::~KeyForwarder()
    {
        setNativeKeyListener (nullptr);

        // What was held back is the window's now, in order.
        for (auto& entry : held)
            if (entry->fate == Fate::waiting)
                entry->fate = Fate::toWindow;

        handOnDecidedKeys();
        *alive = false;
    }

    bool KeyForwarder::keyEventOccurred (const NativeKeyEvent& key)
    {
        // With nothing held back, a key the registry is not asked about is the window's at once.
        if (held.empty() && (! registryAnswers || bus.isCongested()))
        {
            noteReachedWindow (key);
            return false;
        }

        held.push_back (std::make_unique<HeldKey> (HeldKey { *this, key, Fate::waiting, {} }));
        auto& entry = *held.back();

        if (! registryAnswers || ! offer (entry))
        {
            entry.fate = Fate::toWindow;
            triggerAsyncUpdate();
        }

        return true;
    }

    bool KeyForwarder::offer (HeldKey& entry)
    {
        // A bus that is not being read would only carry the question late.
        if (bus.isCongested())
            return false;

        auto* call = notifyListenersCall (bus.get(), entry.key);

        if (call == nullptr)
            return false;

        const auto othersWait = anyKeyWaits();
        sd_bus_slot* slot = nullptr;
        const auto sent = sd_bus_call_async (bus.get(), &slot, call, onKeyAnswer, &entry, 0) >= 0;
        sd_bus_message_unref (call);

        if (! sent)
            return false;

        entry.call.reset (slot);
        bus.watch();

        // The registry's silence is counted from the first question it leaves unanswered.
        if (! othersWait)
            silentSince = Clock::now();

        if (! isTimerRunning())
            startTimer ((int) deadline.count());

        return true;
    }

    bool KeyForwarder::anyKeyWaits() const
    {
        return std::any_of (held.begin(), held.end(), [] (const auto& entry)
                            {
                                return entry->fate == Fate::waiting && entry->call != nullptr;
                            });
    }

    void KeyForwarder::handleAsyncUpdate()
    {
        handOnDecidedKeys();
    }

    void KeyForwarder::handOnDecidedKeys()
    {
        // The window's handling of a key may run a modal loop (a message box's), where the
        // keys that come next are handed on in turn, and this forwarder may go.
        const auto stillHere = alive;

        while (auto next = takeNextDecidedKey())
        {
            // Were the window to run a modal loop now, the walk goes on in there.
            if (! held.empty())
                triggerAsyncUpdate();

            if (next->fate == Fate::toWindow)
                handToWindow (next->key);

            if (! *stillHere)
                return;
        }
    }

    std::unique_ptr<KeyForwarder::HeldKey> KeyForwarder::takeNextDecidedKey()
    {
        for (size_t i = 0; i < held.size(); ++i)
        {
            if (held[i]->fate == Fate::waiting)
            {
                if (held[i]->key.isPress)
                    return nullptr;

                continue;
            }

            // Only releases still waiting come before this key. One of a key the window has
            // down goes first, as if left to it: the registry leaves the release of a key whose
            // press it left.
            if (held[i]->fate == Fate::toWindow)
            {
                for (size_t before = 0; before < i; ++before)
                {
                    if (keysDownInWindow.count (held[before]->key.keyCode) > 0)
                    {
                        held[before]->fate = Fate::toWindow;
                        i = before;
                        break;
                    }
                }
            }

            auto taken = std::move (held[i]);
            held.erase (held.begin() + (std::ptrdiff_t) i);
            return taken;
        }

        return nullptr;
    }

    void KeyForwarder::handToWindow (const NativeKeyEvent& key)
    {
        noteReachedWindow (key);
        handKeyToApplication (key);
    }

    void KeyForwarder::noteReachedWindow (const NativeKeyEvent& key)
    {
        if (key.isPress)
            keysDownInWindow.insert (key.keyCode);
        else
            keysDownInWindow.erase (key.keyCode);
    }

    void KeyForwarder::timerCallback()
    {
        if (! anyKeyWaits())
        {
            stopTimer();
            return;
        }

        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - silentSince);

        if (silent >= deadline)
        {
            stopTimer();
            giveUpOnRegistry();
            return;
        }

        startTimer ((int) std::max<std::chrono::milliseconds::rep> (1, (deadline - silent).count()));
    }

    void KeyForwarder::heardFromRegistry()
    {
        silentSince = Clock::now();

        if (! registryAnswers)
        {
            registryAnswers = true;
            ping.reset();
        }
    }

    void KeyForwarder::giveUpOnRegistry()
    {
        registryAnswers = false;

        for (auto& entry : held)
        {
            if (entry->fate == Fate::waiting)
            {
                entry->fate = Fate::toWindow;
                entry->call.reset();
            }
        }

        askWhetherRegistryAnswers();
        handOnDecidedKeys();
    }

    void KeyForwarder::askWhetherRegistryAnswers()
    {
        sd_bus_slot* slot = nullptr;

        if (sd_bus_call_method_async (bus.get(), &slot, dbusName::registry, "/org/a11y/atspi/registry", dbusName::peer, "Ping", onPingAnswer, this, "") >= 0)
        {
            ping.reset (slot);
            bus.watch();
        }
    }

    int KeyForwarder::onKeyAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& entry = *static_cast<HeldKey*> (userdata);
        int wasConsumed = 0;

        // Anything but a yes leaves the key to the window.
        const auto consumed = ! sd_bus_message_is_method_error (reply, nullptr) && sd_bus_message_read (reply, "b", &wasConsumed) >= 0 && wasConsumed != 0;
        entry.fate = consumed ? Fate::consumed : Fate::toWindow;

        if (! isMadeUpHere (reply))
            entry.forwarder.heardFromRegistry();

        entry.forwarder.triggerAsyncUpdate();
        return 0;
    }

    int KeyForwarder::onPingAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& forwarder = *static_cast<KeyForwarder*> (userdata);

        if (isMadeUpHere (reply))
            forwarder.askWhetherRegistryAnswers();
        else
            forwarder.heardFromRegistry();

        return 0;
    }
} // namespace quillory::atspi
