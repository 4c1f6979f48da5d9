#pragma once

#include <memory>

namespace quillory::atspi
{
    /** Makes the program readable by screen readers where JUCE has no backend of its own.

        On Linux it follows the desktop's accessibility switch (org.a11y.Status on the session
        bus: IsEnabled or ScreenReaderEnabled, which a screen reader sets when it starts). While
        it is on, the program's windows are served over AT-SPI 2 on the accessibility bus; while
        it is off, or with no session bus, nothing else happens. Where AT_SPI_BUS_ADDRESS names
        an accessibility bus, the windows are served there from the start, and the session bus
        is not asked. Everything runs on the message thread and nothing waits for a bus.

        On Windows and macOS this does nothing: JUCE's own backends serve there.
    */
    class AccessibilityBridge
    {
    public:
        AccessibilityBridge();
        ~AccessibilityBridge();

        AccessibilityBridge (const AccessibilityBridge&) = delete;
        AccessibilityBridge& operator= (const AccessibilityBridge&) = delete;

    private:
        class Follower;
        std::unique_ptr<Follower> follower;
    };
} // namespace quillory::atspi
