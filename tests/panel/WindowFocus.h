#pragma once

#include <quillory_atspi/hook/NativeAccessibility.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace paneltest
{
    /** Gives a window on the tests' display the desktop's focus and waits, up to the deadline,
        until JUCE has handled that focus as it handles a window manager's: something in the
        window then has the keyboard focus.

        Asking the X server whether the window is focused reads the window's focus event into
        Xlib's queue, where JUCE's event loop, which waits on the display's socket, leaves it
        until some other event comes. Handled then, in the middle of a test, it would move the
        keyboard focus to the window.
    */
    inline bool focusWindowOf (juce::Component& window, double deadlineMilliseconds = 10000.0)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + deadlineMilliseconds;

        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            auto* peer = window.getPeer();
            const auto focusedByX = peer != nullptr && peer->isFocused();

            if (peer != nullptr && ! focusedByX)
                peer->grabFocus();

            // The focus event comes before the server's answer, so once nothing waits after
            // that answer, JUCE has handled it.
            if (! quillory::atspi::wakeForQueuedWindowEvents() && focusedByX && window.hasKeyboardFocus (true))
                return true;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return false;
    }
} // namespace paneltest
