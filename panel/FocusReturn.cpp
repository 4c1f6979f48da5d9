// Gives the keyboard focus back to the control that had it before a message box or the chooser.
#include "FocusReturn.h"

FocusReturn::FocusReturn (juce::Component& panelOfControl, juce::Component* focusedControl, bool endsInMessageBox)
    : panel (panelOfControl)
    , focusedBefore (focusedControl)
{
    if (focusedBefore != nullptr && endsInMessageBox)
        makeTheWindowRememberTheFocusedControl();
}

FocusReturn::~FocusReturn()
{
    if (focusedBefore != nullptr && panel.isParentOf (focusedBefore) && focusedBefore->isShowing()
        && ! focusedBefore->hasKeyboardFocus (false))
        focusedBefore->grabKeyboardFocus();
}

void FocusReturn::makeTheWindowRememberTheFocusedControl()
{
    // When the window gets the desktop's focus back, JUCE gives the keyboard focus to the
    // control that had it when the window last heard that it lost the desktop's focus, even
    // over a control focused meanwhile. A message box takes JUCE's focus at once, often before
    // the window hears of its loss, and then the window remembers an older control: the one
    // that opened the box before. Told now, while the control that opens this box has the
    // focus, the window remembers that one, whichever comes first once the box has gone.
    if (auto* peer = panel.getPeer(); peer != nullptr && peer->isFocused())
        peer->handleFocusLoss();
}
