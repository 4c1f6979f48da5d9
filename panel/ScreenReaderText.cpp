// The folder label and the painted lines as screen readers meet them: labels with a text value.
#include "ScreenReaderText.h"

namespace
{
    /** A text a screen reader may read but not change, asked for afresh at every reading. */
    class ReadOnlyTextValue : public juce::AccessibilityTextValueInterface
    {
    public:
        // Keeps the function itself, not its result, so each call of getCurrentValueAsString runs
        // it again and gives the text of that moment.
        explicit ReadOnlyTextValue (std::function<juce::String()> currentTextToRead)
            : currentText (std::move (currentTextToRead))
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return currentText(); }
        // Does nothing, in keeping with isReadOnly: a value sent from outside leaves the
        // component's text as it was.
        void setValueAsString (const juce::String&) override {}

    private:
        std::function<juce::String()> currentText;
    };

    // Both callers pass a function that holds a bare pointer to the component, so the handler must
    // not be used once the component is gone.
    std::unique_ptr<juce::AccessibilityHandler> makeReadOnlyLabelHandler (juce::Component& component, std::function<juce::String()> currentText)
    {
        return std::make_unique<juce::AccessibilityHandler> (component,
                                                             juce::AccessibilityRole::label,
                                                             juce::AccessibilityActions {},
                                                             juce::AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyTextValue> (std::move (currentText)) });
    }
} // namespace

FolderLabel::FolderLabel()
    : juce::Label ("labelFolder")
{
}

std::unique_ptr<juce::AccessibilityHandler> FolderLabel::createAccessibilityHandler()
{
    return makeReadOnlyLabelHandler (*this, [this]
                                     {
                                         return getText();
                                     });
}

// getAccessibilityHandler gives null while the label is in no window; the event is then skipped,
// but onTextShown still runs.
void FolderLabel::textWasChanged()
{
    // A JUCE label tells screen readers nothing when its text changes.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    if (onTextShown != nullptr)
        onTextShown();
}

PaintedLineText::PaintedLineText (const juce::String& name, const juce::String& paintedText, juce::Rectangle<int> paintedArea)
    : juce::Component (name)
    , text (paintedText)
{
    setTitle (text);
    // The component lies over the panel, so both flags are false: clicks on it, or on any child,
    // go through to what is beneath.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setBounds (paintedArea);
}

std::unique_ptr<juce::AccessibilityHandler> PaintedLineText::createAccessibilityHandler()
{
    // No valueChanged event is needed here, unlike in FolderLabel: the text is set in the
    // constructor and no method changes it.
    return makeReadOnlyLabelHandler (*this, [this]
                                     {
                                         return text;
                                     });
}
