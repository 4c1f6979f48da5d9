#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's own look, whose message boxes are dialogs of the window they open over: a window
    manager, a tiling one too, floats them centred over it rather than tiling them beside it.
    A window's picture drawn before it is shown can show the button that will take the focus
    as it looks once focused (FocusDrawnAhead).
*/
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** While it lives, the button (if any) is drawn as JUCE draws a focused one. */
    class FocusDrawnAhead
    {
    public:
        explicit FocusDrawnAhead (juce::Component* buttonToDraw);
        ~FocusDrawnAhead();

        FocusDrawnAhead (const FocusDrawnAhead&) = delete;
        FocusDrawnAhead& operator= (const FocusDrawnAhead&) = delete;

    private:
        juce::Component::SafePointer<juce::Component> button;
    };

    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title,
                                          const juce::String& message,
                                          const juce::String& button1,
                                          const juce::String& button2,
                                          const juce::String& button3,
                                          juce::MessageBoxIconType iconType,
                                          int numButtons,
                                          juce::Component* associatedComponent) override;
};
