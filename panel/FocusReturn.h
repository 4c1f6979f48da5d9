// The focus return after a message box: a scoped object that gives the focus back when it ends.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Held for the length of a button's action. A message box or the folder chooser takes the
    keyboard focus; for a keyboard user it comes back, once the action ends, to the control
    that had it. (A mouse user's click leaves the focus to the desktop, as it always has.)
*/
class FocusReturn
{
public:
    /** panel: the panel the control lies in; focusedControl: the control to give the focus
        back to, or nullptr for none; endsInMessageBox: whether the action always ends in one
        of JUCE's message boxes.
    */
    FocusReturn (juce::Component& panel, juce::Component* focusedControl, bool endsInMessageBox);
    ~FocusReturn();

private:
    void makeTheWindowRememberTheFocusedControl();

    juce::Component& panel;
    juce::Component::SafePointer<juce::Component> focusedBefore;

    JUCE_DECLARE_NON_COPYABLE (FocusReturn)
};
