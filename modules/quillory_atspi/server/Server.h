#pragma once

#include "EventSignals.h"
#include "KeyForwarder.h"
#include "ServedApplication.h"

#include "../bus/BusConnection.h"
#include "../hook/NativeAccessibility.h"
#include "../model/WindowStates.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <systemd/sd-bus.h>

namespace quillory::atspi
{
    /** The application's windows served to screen readers over AT-SPI 2: its JUCE accessibility
        handlers as objects on the accessibility bus, registered with the accessibility registry,
        and JUCE's accessibility events sent on as AT-SPI's events.
    */
    class Server : private NativeAccessibilityListener, private juce::AsyncUpdater
    {
    public:
        /** Serves the application on the bus at that address; nullptr when it cannot be reached. */
        static std::unique_ptr<Server> start (const std::string& busAddress);

        ~Server() override;

        /** Called on the message thread, after the current event, once the bus has gone. */
        std::function<void()> onBusLost;

        /** How long the registry may answer nothing before keys go to the window without it
            (see KeyForwarder).
        */
        std::chrono::milliseconds keySilenceDeadline = KeyForwarder::defaultSilenceDeadline;

    private:
        explicit Server (std::unique_ptr<BusConnection> connection);

        bool registerObjects();
        void registerWithRegistry();
        static int onConnected (sd_bus_message* reply, void* userdata, sd_bus_error*);
        static int onEmbedded (sd_bus_message* reply, void* userdata, sd_bus_error*);

        void accessibilityEventOccurred (const juce::AccessibilityHandler& handler, NativeAccessibilityEvent event) override;
        void announcementPosted (const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority) override;
        void windowFocusRegained() override;
        void handleAsyncUpdate() override;

        void emit (const EventSignal& event);

        ServedApplication application;
        std::unique_ptr<BusConnection> bus;
        std::vector<BusSlot> slots; // released before the bus closes, which is declared before them
        std::unique_ptr<KeyForwarder> keys;
        std::optional<WindowStateReads> windowStates; // while a batch of calls is answered
        bool registered = false;
        bool reportingChanges = false;
        bool changesWaitForBus = false;
    };
} // namespace quillory::atspi
