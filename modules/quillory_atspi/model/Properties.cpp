// Properties: the name, description and text a client reads of a JUCE handler.

#include "Mapping.h"

namespace quillory::atspi
{
    juce::String nameOf (const juce::AccessibilityHandler& handler)
    {
        const auto title = handler.getTitle();

        if (title.isNotEmpty())
            return title;

        // Without a title, a window is named by its component, and a combo box, as GTK names
        // one, by the item it shows (what JUCE 7's handler gives as its title).
        if (isWindow (handler))
            return handler.getComponent().getName();

        if (handler.getRole() == juce::AccessibilityRole::comboBox)
            if (auto* value = handler.getValueInterface())
                return value->getCurrentValueAsString();

        return {};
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

            return text->getText ({ 0, text->getTotalNumCharacters() });
        }

        if (auto* value = handler.getValueInterface())
            return value->getCurrentValueAsString();

        return {};
    }
} // namespace quillory::atspi
