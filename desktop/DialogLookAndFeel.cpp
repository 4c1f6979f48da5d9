#include "DialogLookAndFeel.h"

#include "NativeWindow.h"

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
