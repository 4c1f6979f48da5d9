#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the X server shows of a window before the program has painted it. JUCE's windows have
    no background, so the server shows them black until their first paint; given the first
    picture as background, a window shows it from the moment it is mapped. On platforms other
    than Linux these do nothing.
*/
namespace WindowBackground
{
    /** Makes `picture`, in the window's physical pixels, its background; to be called once the
        window is on the desktop and before it is shown.
    */
    void showUntilPainted (juce::Component& window, const juce::Image& picture);

    /** Leaves the window without a background again, as JUCE makes it, once it is painted:
        a stale picture is never shown where the window grows or comes back.
    */
    void clear (juce::Component& window);
} // namespace WindowBackground
