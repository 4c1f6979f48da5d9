// The tooltip window: placed and drawn as JUCE's own, shown and hidden when told.
#include "TooltipPopup.h"

TooltipPopup::TooltipPopup()
    : juce::Component ("tooltip")
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);
}

TooltipPopup::~TooltipPopup()
{
    hide();
}

namespace
{
    // The screen position in the popup's own coordinates: the global scale taken off, then the
    // popup's scale put on, with the same rounding as JUCE's TooltipWindow.
    juce::Point<int> toPopupCoordinates (juce::Point<int> screenPosition, float popupScale)
    {
        // A scale of exactly 1 leaves every coordinate as it is, so neither needs a test.
        const auto globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
        return (screenPosition * globalScale) / popupScale;
    }
} // namespace

void TooltipPopup::show (const juce::String& tip, juce::Point<int> screenPosition, juce::Component* componentUnderPointer)
{
    jassert (tip.isNotEmpty());

    scaleSource = componentUnderPointer;

    if (tipShowing != tip)
    {
        tipShowing = tip;
        repaint();
    }

    const auto position = toPopupCoordinates (screenPosition, getDesktopScaleFactor());
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition)->userArea;

    setBounds (getLookAndFeel().getTooltipBounds (tip, position, area));
    setVisible (true);

    addToDesktop (juce::ComponentPeer::windowHasDropShadow
                  | juce::ComponentPeer::windowIsTemporary
                  | juce::ComponentPeer::windowIgnoresKeyPresses
                  | juce::ComponentPeer::windowIgnoresMouseClicks);

    toFront (false);
}

void TooltipPopup::hide()
{
    if (! isVisible())
        return;

    tipShowing = {};
    removeFromDesktop();
    setVisible (false);
}

void TooltipPopup::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, tipShowing, getWidth(), getHeight());
}

float TooltipPopup::getDesktopScaleFactor() const
{
    if (scaleSource != nullptr)
        return juce::Component::getApproximateScaleFactorForComponent (scaleSource.getComponent());

    return juce::Component::getDesktopScaleFactor();
}

std::unique_ptr<juce::AccessibilityHandler> TooltipPopup::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
