#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's own look, whose message boxes are dialogs of the window they open over: a window
    manager, a tiling one too, floats them centred over it rather than tiling them beside it.
    A button can keep the unfocused look while it has the focus (hideFocusLook): the control
    a window opens on shows its focus only once the user moves it, as a desktop's dialogs do.
*/
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Until showFocusLook, the button is drawn as if it had no focus. */
    static void hideFocusLook (juce::Component& button);
    static void showFocusLook (juce::Component& button);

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
