#pragma once

#include "WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Opens a top-level window with its frame centred in the work area of its monitor: the work
    area from the desktop's _NET_WORKAREA and its docks' struts, the frame from
    _NET_FRAME_EXTENTS, which a window manager that offers it gives before the window is
    mapped. Under one that gives it only once it has the window, the client area is centred
    and the manager is asked to keep the frame's centre there; if it does not, the window is
    moved once, as soon as the frame is known. On platforms other than Linux this does nothing.
*/
class FrameCentring
{
public:
    /** To be called once the window is on the desktop with its size, before it is shown or
        painted: asks the manager for the frame, which may take it a while to answer. JUCE's
        own first move of the window, which it makes as it first paints it, is done here, so
        that nothing of JUCE's moves the window after it is placed.
    */
    void askForTheFrame (juce::Component& window);

    /** Places the window, with the frame's answer or without it at its deadline; to be called
        after askForTheFrame, last before the window is shown.
    */
    void placeBeforeShowing (juce::Component& window);

    /** To be called whenever the shown window has moved: centres the frame once, the first
        time it is known, where it was not known before the window was shown.
    */
    void windowMoved (juce::Component& window);

private:
    WindowPlacement::Area workArea;
    juce::uint32 extentsDeadline = 0;
    bool extentsAsked = false;
    bool correctionDue = false;
};
