#pragma once

#include "../bus/BusConnection.h"
#include "../hook/NativeAccessibility.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <deque>
#include <memory>
#include <set>

#include <systemd/sd-bus.h>

namespace quillory::atspi
{
    /** Offers every key to the accessibility registry's device event controller before the
        application sees it, as GTK's bridge does: a screen reader listening there takes the
        keys of its own commands, and hears every other key as it goes by.

        Nothing waits on the message thread. Each key is held back and offered at once, the
        answers to the keys before it still out, and the keys the registry leaves are handed to
        JUCE in the order they came. A press waits for its answer however long it takes; a
        release waiting for its answer holds no later key back, and one of a key the window
        has down goes to the window just before a later key does, so that the window sees
        each key go down and up in order.

        Only a registry that answers nothing at all for the silence deadline makes the window
        handle keys itself, the held ones first. The registry is then asked (a Ping) until it
        answers, and from then on it is offered every key again.
    */
    class KeyForwarder : private NativeKeyListener, private juce::AsyncUpdater, private juce::Timer
    {
    public:
        KeyForwarder (BusConnection& busToUse, std::chrono::milliseconds silenceDeadline);
        ~KeyForwarder() override;

        KeyForwarder (const KeyForwarder&) = delete;
        KeyForwarder& operator= (const KeyForwarder&) = delete;

        /** How long the registry may answer nothing before keys go to the window without it,
            unless told otherwise.
        */
        static constexpr std::chrono::milliseconds defaultSilenceDeadline { 5000 };

    private:
        enum class Fate
        {
            waiting,
            toWindow,
            consumed
        };

        struct HeldKey
        {
            KeyForwarder& forwarder;
            NativeKeyEvent key;
            Fate fate = Fate::waiting;
            BusSlot call;
        };

        using Clock = std::chrono::steady_clock;

        bool keyEventOccurred (const NativeKeyEvent& key) override;
        bool offer (HeldKey& entry);
        bool anyKeyWaits() const;

        void handleAsyncUpdate() override;
        void handOnDecidedKeys();
        std::unique_ptr<HeldKey> takeNextDecidedKey();
        void handToWindow (const NativeKeyEvent& key);
        void noteReachedWindow (const NativeKeyEvent& key);

        void timerCallback() override;
        void heardFromRegistry();
        void giveUpOnRegistry();
        void askWhetherRegistryAnswers();

        static int onKeyAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*);
        static int onPingAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*);

        BusConnection& bus;
        const std::chrono::milliseconds deadline;
        std::deque<std::unique_ptr<HeldKey>> held; // in the order the keys came
        std::set<int> keysDownInWindow; // key codes
        BusSlot ping;
        Clock::time_point silentSince;
        bool registryAnswers = true;
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    };
} // namespace quillory::atspi
