// Properties: the name, description and text a client reads of a JUCE handler.

#include "Mapping.h"

namespace quillory::atspi
{
    namespace
    {
        /** JUCE gives a message box's message to screen readers in a label that begins with
            the box's title, which the box's own name already gives.
        */
        juce::String withoutAlertTitle (const juce::AccessibilityHandler& handler, const juce::String& text)
        {
            auto* parent = handler.getParent();

            if (parent == nullptr || roleOf (*parent) != Role::alert)
                return text;

            const auto titlePart = nameOf (*parent) + ". ";
            return text.startsWith (titlePart) ? text.substring (titlePart.length()) : text;
        }

        juce::String labelTextOf (const juce::AccessibilityHandler& handler)
        {
            if (auto* button = dynamic_cast<const juce::Button*> (&handler.getComponent()))
                if (button->getButtonText().isNotEmpty())
                    return button->getButtonText();

            return nameOf (handler);
        }
    } // namespace

    juce::String nameOf (const juce::AccessibilityHandler& handler)
    {
        const auto title = handler.getTitle();

        if (title.isNotEmpty())
            return roleOf (handler) == Role::label ? withoutAlertTitle (handler, title) : title;

        // Without a title, a window is named by its component, a label, as GTK names one, by
        // the text it shows, and a combo box by the item it shows (what JUCE 7's handler
        // gives as its title).
        if (isWindow (handler))
            return handler.getComponent().getName();

        if (roleOf (handler) == Role::label)
            return textOf (handler);

        if (handler.getRole() == juce::AccessibilityRole::comboBox)
            if (auto* value = handler.getValueInterface())
                return value->getCurrentValueAsString();

        return {};
    }

    juce::String keyBindingOf (const juce::AccessibilityHandler& handler)
    {
        return handler.getComponent().getProperties()[keyBindingProperty].toString();
    }

    juce::String descriptionOf (const juce::AccessibilityHandler& handler)
    {
        return roleOf (handler) == Role::alert ? juce::String() : handler.getDescription();
    }

    juce::String textOf (const juce::AccessibilityHandler& handler)
    {
        if (auto* text = handler.getTextInterface())
        {
            if (text->isDisplayingProtectedText())
                return juce::String::repeatedString (juce::String::charToString (0x2022), text->getTotalNumCharacters());

            return withoutAlertTitle (handler, text->getText ({ 0, text->getTotalNumCharacters() }));
        }

        if (showsLabelText (handler))
            return labelTextOf (handler);

        if (auto* value = handler.getValueInterface())
            return withoutAlertTitle (handler, value->getCurrentValueAsString());

        return {};
    }
} // namespace quillory::atspi
