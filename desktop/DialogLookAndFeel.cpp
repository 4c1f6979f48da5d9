#include "DialogLookAndFeel.h"

#include "NativeWindow.h"

namespace
{
    constexpr const char* focusDrawnAheadProperty = "focusDrawnAhead";
} // namespace

DialogLookAndFeel::FocusDrawnAhead::FocusDrawnAhead (juce::Component* buttonToDraw)
    : button (buttonToDraw)
{
    if (button != nullptr)
        button->getProperties().set (focusDrawnAheadProperty, true);
}

DialogLookAndFeel::FocusDrawnAhead::~FocusDrawnAhead()
{
    if (button != nullptr)
        button->getProperties().remove (focusDrawnAheadProperty);
}

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const auto isConnected = button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop() || button.isConnectedOnBottom();

    if (button.hasKeyboardFocus (true) || ! button.getProperties()[focusDrawnAheadProperty] || isConnected)
    {
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The very steps of JUCE's own look for a focused button that stands alone.
    constexpr auto cornerSize = 6.0f;
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);
    auto baseColour = backgroundColour.withMultipliedSaturation (1.3f).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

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

    if (auto* owner = NativeWindow::windowToStayOver())
        NativeWindow::makeDialogOf (*window, *owner);

    return window;
}
