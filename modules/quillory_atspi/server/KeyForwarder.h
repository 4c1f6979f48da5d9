#pragma once

#include "../bus/BusConnection.h"
#include "../hook/NativeAccessibility.h"

#include <chrono>

#include <systemd/sd-bus.h>

namespace quillory::atspi
{
    /** Offers every key to the accessibility registry's device event controller before the
        application sees it, as GTK's bridge does: a screen reader listening there takes the
        keys of its own commands, and hears every other key as it goes by.

        Each key waits for the registry's answer while the bus goes on being served (the
        screen reader may ask about the focused object before it answers). A key the registry
        says was consumed never reaches JUCE; one it does not answer in time is handled as if
        no screen reader were there, and so is every key after it until the registry is heard
        from again. Keys keep their order: nothing else happens on the message thread while one
        waits.
    */
    class KeyForwarder : private NativeKeyListener
    {
    public:
        KeyForwarder (BusConnection& busToUse, std::chrono::milliseconds answerTimeout);
        ~KeyForwarder() override;

        KeyForwarder (const KeyForwarder&) = delete;
        KeyForwarder& operator= (const KeyForwarder&) = delete;

        /** How long a key waits for the registry's answer, unless told otherwise. */
        static constexpr std::chrono::milliseconds defaultAnswerTimeout { 1000 };

    private:
        bool keyEventOccurred (const NativeKeyEvent& key) override;
        static int onAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*);

        BusConnection& bus;
        const std::chrono::milliseconds timeout;
        BusSlot pendingCall;
        bool answered = false;
        bool consumed = false;
        bool registryAnswers = true;
    };
} // namespace quillory::atspi
