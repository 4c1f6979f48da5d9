// The window a tooltip is shown in, as JUCE's TooltipWindow draws it, without its timer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window a tooltip is shown in: the same window, in the same place and drawn by the same
    look-and-feel calls as JUCE's TooltipWindow, without its timer. Tooltips (Tooltips.h)
    decides when it shows and hides.
*/
class TooltipPopup : public juce::Component
{
public:
    TooltipPopup();
    ~TooltipPopup() override;

    /** Shows the tip with its corner at a point on the screen (logical pixels); the component
        the pointer is over sets the scale, as for JUCE's own tooltips.
    */
    void show (const juce::String& tip, juce::Point<int> screenPosition, juce::Component* componentUnderPointer);
    void hide();

    juce::String getTipShowing() const { return tipShowing; }

    void paint (juce::Graphics& g) override;
    float getDesktopScaleFactor() const override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String tipShowing;
    juce::Component::SafePointer<juce::Component> scaleSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipPopup)
};
