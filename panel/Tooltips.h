// The panel's tooltips: shown and hidden on the pointer's and the focus's events, without polling.
#pragma once

#include "TooltipPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltips of a component and everything inside it, as JUCE's TooltipWindow shows them
    (after the pointer has rested for the same delay, at the pointer, hidden by a click or by
    leaving the control), but driven by the pointer's and the focus's own events rather than
    by polling the pointer: while nothing happens, nothing runs. A timer runs only while a tip
    waits for its delay.
*/
class Tooltips : private juce::MouseListener,
                 private juce::FocusChangeListener,
                 private juce::Timer
{
public:
    /** JUCE's TooltipWindow's default delay. */
    static constexpr int delayBeforeTipMs = 700;

    explicit Tooltips (juce::Component& watched);
    ~Tooltips() override;

    /** The tip shown now, or an empty string. */
    juce::String getTipShowing() const { return popup.getTipShowing(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void globalFocusChanged (juce::Component*) override;
    void timerCallback() override;

    /** Brings the tip up to date with where the pointer is now. */
    void update();
    void showTip (const juce::String& tip, juce::Point<float> pointer);
    void hideTip();
    void lookAgainWhenDue (juce::uint32 now);

    juce::Component& watched;
    TooltipPopup popup;

    juce::Component::SafePointer<juce::Component> lastComponentUnderPointer;
    juce::String lastTipUnderPointer;
    juce::Point<float> delayStartPosition;
    juce::uint32 delayStartTime = 0;
    juce::uint32 lastHideTime = 0;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tooltips)
};
