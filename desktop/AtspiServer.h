#pragma once

#include "AtspiTree.h"
#include "BusConnection.h"
#include "JuceNativeAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

struct sd_bus_message;

/** The program's windows served to screen readers over AT-SPI 2: its JUCE accessibility
    handlers as objects on the accessibility bus, registered with the accessibility registry,
    and JUCE's accessibility events sent on as AT-SPI's events.

    Actions a client asks for run after the client has had its answer, so that a message box
    an action opens never holds up the client.
*/
class AtspiServer : private quillory::NativeAccessibilityListener, private juce::AsyncUpdater
{
public:
    /** Serves the application on the bus at that address; nullptr when it cannot be reached. */
    static std::unique_ptr<AtspiServer> start (const std::string& busAddress);

    ~AtspiServer() override;

    /** Called on the message thread, after the current event, once the bus has gone. */
    std::function<void()> onBusLost;

    /** The D-Bus object path of an object, and the object a path names (noObject if none). */
    static std::string pathOf (atspi::ObjectId id);
    static atspi::ObjectId idOfPath (const char* path);

private:
    explicit AtspiServer (std::unique_ptr<BusConnection> connection);

    bool registerObjects();
    void registerWithRegistry();

    void accessibilityEventOccurred (const juce::AccessibilityHandler& handler, quillory::NativeAccessibilityEvent event) override;
    void announcementPosted (const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority) override;
    void handleAsyncUpdate() override;

    void emit (const atspi::Event& event);

    // What the D-Bus handlers below reach
    friend struct AtspiMethods;

    atspi::ObjectTree tree;
    std::unique_ptr<BusConnection> bus;
    std::vector<BusSlot> slots; // released before the bus closes, which is declared before them
    std::string uniqueName;
    std::string registryName, registryPath;
    bool registered = false;
    bool reportingChanges = false;
    int applicationId = 0;
};
