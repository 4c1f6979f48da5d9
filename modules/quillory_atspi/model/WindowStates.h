#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillory::atspi
{
    /** What the window system says of a window (whether it has the focus, whether it is
        minimised) costs a round trip to the X server each time JUCE is asked. While a
        WindowStateReads is alive, each window is asked once, so that a batch of clients' calls
        is answered as of one moment; forgetWindowStates starts afresh within it, for a change
        that may have moved the focus.
    */
    class WindowStateReads
    {
    public:
        WindowStateReads();
        ~WindowStateReads();

        WindowStateReads (const WindowStateReads&) = delete;
        WindowStateReads& operator= (const WindowStateReads&) = delete;
    };

    void forgetWindowStates();

    /** ComponentPeer::isFocused, read once while a WindowStateReads is alive. */
    bool isWindowFocused (juce::ComponentPeer& peer);

    /** Component::isShowing, with its window's minimised state read once while a
        WindowStateReads is alive.
    */
    bool isShowingOnScreen (const juce::Component& component);
} // namespace quillory::atspi
