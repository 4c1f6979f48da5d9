// Tab and Shift+Tab along a fixed list of controls, wrapping round at either end.
#include "ListFocusTraverser.h"

// Moves the keyboard focus along a list of controls fixed at construction. Next and previous both
// go through step, one place forward or back, while the default control is the first that
// getAllComponents finds inside the given parent. The list holds plain, non-null pointers it does
// not own, so the controls must outlive any use of the traverser.
ListFocusTraverser::ListFocusTraverser (std::vector<juce::Component*> stopsInOrder)
    : stops (std::move (stopsInOrder))
{
}

juce::Component* ListFocusTraverser::getDefaultComponent (juce::Component* parent)
{
    const auto within = getAllComponents (parent);
    return within.empty() ? nullptr : within.front();
}

juce::Component* ListFocusTraverser::getNextComponent (juce::Component* current)
{
    return step (current, 1);
}

juce::Component* ListFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, -1);
}

std::vector<juce::Component*> ListFocusTraverser::getAllComponents (juce::Component* parent)
{
    std::vector<juce::Component*> within;

    // A null parent means no filter, so the whole list comes back in Tab order.
    for (auto* stop : stops)
        if (parent == nullptr || parent->isParentOf (stop))
            within.push_back (stop);

    return within;
}

juce::Component* ListFocusTraverser::step (juce::Component* current, int direction) const
{
    const auto count = (int) stops.size();

    if (count == 0)
        return nullptr;

    // A stop also counts as current when the focus is in a child of it, such as a text box inside
    // a slider. Adding count keeps the index from going negative: with 3 stops, going back from 0
    // gives (0 - 1 + 3) % 3 = 2.
    for (int i = 0; i < count; ++i)
        if (stops[(size_t) i] == current || stops[(size_t) i]->isParentOf (current))
            return stops[(size_t) ((i + direction + count) % count)];

    // Focus outside the list enters at the first stop going forward, at the last going back.
    return direction > 0 ? stops.front() : stops.back();
}
