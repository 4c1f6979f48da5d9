#include "KeyForwarder.h"

#include "DbusNames.h"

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
    } // namespace

    KeyForwarder::KeyForwarder (BusConnection& busToUse, std::chrono::milliseconds answerTimeout)
        : bus (busToUse), timeout (answerTimeout)
    {
        setNativeKeyListener (this);
    }

    KeyForwarder::~KeyForwarder()
    {
        setNativeKeyListener (nullptr);
    }

    bool KeyForwarder::keyEventOccurred (const NativeKeyEvent& key)
    {
        // A bus that is not being read cannot carry the question in time.
        if (! registryAnswers || bus.isCongested())
            return false;

        auto* call = notifyListenersCall (bus.get(), key);

        if (call == nullptr)
            return false;

        sd_bus_slot* slot = nullptr;
        answered = false;
        consumed = false;

        const auto sent = sd_bus_call_async (bus.get(), &slot, call, onAnswer, this, 0) >= 0;
        sd_bus_message_unref (call);

        if (! sent)
            return false;

        pendingCall.reset (slot);

        if (! bus.serveUntil ([this]
                              {
                                  return answered;
                              },
                              timeout))
        {
            // The call stays pending: its answer, however late, says the registry is back.
            registryAnswers = false;
            return false;
        }

        pendingCall.reset();
        return consumed;
    }

    int KeyForwarder::onAnswer (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& forwarder = *static_cast<KeyForwarder*> (userdata);
        int wasConsumed = 0;

        forwarder.answered = true;
        forwarder.consumed = ! sd_bus_message_is_method_error (reply, nullptr) && sd_bus_message_read (reply, "b", &wasConsumed) >= 0 && wasConsumed != 0;

        if (! sd_bus_message_is_method_error (reply, nullptr))
            forwarder.registryAnswers = true;

        return 0;
    }
} // namespace quillory::atspi
