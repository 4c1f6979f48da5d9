#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

namespace paneltest
{
    /** The parent's first direct child with that component name and type, or nullptr. */
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                if (auto* typed = dynamic_cast<ComponentType*> (child))
                    return typed;

        return nullptr;
    }

    /** As findChild, for a child the test cannot go on without. */
    template <typename ComponentType>
    ComponentType& childOf (juce::Component& parent, const juce::String& name)
    {
        if (auto* found = findChild<ComponentType> (parent, name))
            return *found;

        throw std::runtime_error ("no child named " + name.toStdString());
    }
} // namespace paneltest
