// Interfaces: which AT-SPI interfaces besides Accessible a JUCE handler offers, and the actions it gives.

#include "Mapping.h"

namespace quillory::atspi
{
    namespace
    {
        bool offersText (const juce::AccessibilityHandler& handler)
        {
            // As a desktop toolkit offers them: a spin button's value is the text of its entry,
            // and a button or a link holds its label's text.
            if (hasNumericValue (handler))
                return roleOf (handler) == Role::spinButton;

            return handler.getTextInterface() != nullptr || handler.getValueInterface() != nullptr || showsLabelText (handler);
        }
    } // namespace

    int interfacesOf (const juce::AccessibilityHandler& handler)
    {
        int interfaces = componentInterface;

        if (! actionsOf (handler).empty())
            interfaces |= actionInterface;

        if (hasNumericValue (handler))
            interfaces |= valueInterface;

        if (offersText (handler))
            interfaces |= textInterface;

        return interfaces;
    }

    std::vector<Action> actionsOf (const juce::AccessibilityHandler& handler)
    {
        // Focus is given through the Component interface, not as an action.
        const Action known[] = {
            { juce::AccessibilityActionType::press, "click" },
            { juce::AccessibilityActionType::toggle, "toggle" },
            { juce::AccessibilityActionType::showMenu, "showMenu" },
        };

        std::vector<Action> actions;

        for (const auto& action : known)
            if (handler.getActions().contains (action.type))
                actions.push_back (action);

        return actions;
    }

    bool invokeForClient (juce::AccessibilityHandler& handler, juce::AccessibilityActionType type)
    {
        if (isKeptFromInputByModal (handler.getComponent()))
            return false;

        juce::Component::SafePointer<juce::Component> component (&handler.getComponent());

        juce::MessageManager::callAsync ([component, type]
                                         {
                                             if (component == nullptr || isKeptFromInputByModal (*component))
                                                 return;

                                             if (auto* target = component->getAccessibilityHandler())
                                                 target->getActions().invoke (type);
                                         });
        return true;
    }

    bool showsLabelText (const juce::AccessibilityHandler& handler)
    {
        const auto role = handler.getRole();
        return role == juce::AccessibilityRole::button || role == juce::AccessibilityRole::toggleButton
               || role == juce::AccessibilityRole::radioButton || role == juce::AccessibilityRole::hyperlink;
    }

    bool hasNumericValue (const juce::AccessibilityHandler& handler)
    {
        auto* value = handler.getValueInterface();
        return value != nullptr && value->getRange().isValid();
    }
} // namespace quillory::atspi
