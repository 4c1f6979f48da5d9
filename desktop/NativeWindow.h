#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What JUCE leaves unsaid to the window manager about the program's windows. Each of these
    is to be called once the window is on the desktop and before it is shown; on platforms
    other than Linux they do nothing.
*/
namespace NativeWindow
{
    /** Sets _NET_WM_NAME to the window's name, in UTF-8, beside the WM_NAME JUCE sets. */
    void setUtf8Title (juce::Component& window);

    /** Makes the window a dialog (_NET_WM_WINDOW_TYPE_DIALOG) transient for `owner`, so that
        a window manager, a tiling one too, floats it over its owner.
    */
    void makeDialogOf (juce::Component& dialog, juce::Component& owner);

    /** The window a dialog of the program's is to stay over: the active one, else the first
        of its windows that is showing; nullptr when none is.
    */
    juce::TopLevelWindow* windowToStayOver();
} // namespace NativeWindow
