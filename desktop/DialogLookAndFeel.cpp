/*
 * Lets a focused button be painted as if unfocused, and ties message boxes to the window they open
 * over. The wish to hide the focus is stored as a property on the button itself, so the static
 * methods need no instance of the look, and drawButtonBackground reads it at each painting.
 * Creating an alert window is a separate path that shares no state with the buttons.
 */
#include "DialogLookAndFeel.h"

#include "NativeWindow.h"

namespace
{
    constexpr const char* focusLookHiddenProperty = "focusLookHidden";
} // namespace

void DialogLookAndFeel::hideFocusLook (juce::Component& button)
{
    button.getProperties().set (focusLookHiddenProperty, true);
    button.repaint();
}

void DialogLookAndFeel::showFocusLook (juce::Component& button)
{
    // remove tells whether the property was there, so a button that already shows its focus is not
    // repainted.
    if (button.getProperties().remove (focusLookHiddenProperty))
        button.repaint();
}

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const auto isConnected = button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop() || button.isConnectedOnBottom();

    // A property that was never set reads as false, so ordinary buttons take JUCE's path.
    // Connected buttons do too, because the drawing below rounds all four corners.
    if (! button.hasKeyboardFocus (true) || ! button.getProperties()[focusLookHiddenProperty] || isConnected)
    {
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The very steps of JUCE's own look for a button that stands alone without the focus.
    constexpr auto cornerSize = 6.0f;
    // The half-pixel inset centres the outline so that its 1-pixel width fills whole pixels along
    // the edge.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);
    // JUCE raises the saturation of a focused button; the fixed 0.9 is its unfocused value, and is
    // what hides the focus.
    auto baseColour = backgroundColour.withMultipliedSaturation (0.9f).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed wins over highlighted when both are set: a contrast of 0.2 rather than 0.05.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    g.setColour (baseColour);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

juce::AlertWindow* DialogLookAndFeel::createAlertWindow (const juce::String& title,
                                                         const juce::String& message,
                                                         const juce::String& button1,
                                                         const juce::String& button2,
                                                         const juce::String& button3,
                                                         juce::MessageBoxIconType iconType,
                                                         int numButtons,
                                                         juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);

    if (window == nullptr)
        return nullptr;

    // The box is on the desktop already but not yet shown, and opens over the window that
    // is in front now.
    NativeWindow::setUtf8Title (*window);

    // With no window to stay over, the box is returned without an owner.
    if (auto* owner = NativeWindow::windowToStayOver())
        NativeWindow::makeDialogOf (*window, *owner);

    return window;
}
